// The folder walk against real temporary trees.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

#include <algorithm>
#include <cstdio>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "cleaner/emptyfolder.h"
#include "cleaner/slettform.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/widetext.h"
#include "tests/support/app.h"
#include "tests/support/deep.h"
#include "tests/support/tempdir.h"
#include "tests/support/walk_fixture.h"
#include "ui/application.h"
#include "ui/cursor.h"
#include "ui/message_box.h"

using namespace testing_support;

namespace {

// A relative path written with "/" in the platform's separator, as the walk forms its texts.
std::string N(std::string path) {
  for (char& c : path)
    if (c == '/') c = kSep;
  return path;
}

std::vector<std::string> LogMessages(const std::string& file) {
  static const std::regex stamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");
  std::vector<std::string> out;
  std::string text = ReadFile(file);
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    std::string line = text.substr(pos, end - pos);
    out.push_back(std::regex_replace(line, stamp, "", std::regex_constants::format_first_only));
    pos = end + 2;
  }
  return out;
}

std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
  auto it = std::find(lines.begin(), lines.end(), line);
  return it == lines.end() ? std::string::npos : std::size_t(it - lines.begin());
}

class ScanTest : public WalkFixture {
 protected:
  std::vector<std::string> Log() { return LogMessages(LogFileName); }
#ifndef _WIN32
  // Empties the folder with the process's open-file limit lowered to `limit`; fails unless
  // every descriptor the walk took was given back.
  ::testing::AssertionResult EmptyWithOpenFileLimit(rlim_t limit) {
    struct rlimit old_limit;
    if (getrlimit(RLIMIT_NOFILE, &old_limit) != 0) return ::testing::AssertionFailure();
    struct rlimit low = old_limit;
    low.rlim_cur = limit;
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return ::testing::AssertionFailure();
    const int before = OpenDescriptors();
    Empty();
    const int after = OpenDescriptors();
    setrlimit(RLIMIT_NOFILE, &old_limit);
    if (before != after)
      return ::testing::AssertionFailure() << before << " descriptors before, " << after
                                           << " after, limit " << limit;
    return ::testing::AssertionSuccess();
  }
#endif
};

TEST_F(ScanTest, EmptiesTheTreeDepthFirstAndKeepsTheTop) {
  WriteFile(work / "a.txt", "a");
  MakeDirs(work / "S/T");
  WriteFile(work / "S/b.txt", "b");
  WriteFile(work / "S/T/c.txt", "c");
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  EXPECT_TRUE(Exists(work.path()));
  auto log = Log();
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0], "Sletter mappen " + top);
  const std::string entered_s = "Sletter mappen " + top + N("S/");
  const std::string entered_t = "Sletter mappen " + top + N("S/T/");
  const std::string b = "Sletter " + top + N("S/b.txt"), c = "Sletter " + top + N("S/T/c.txt");
  for (const std::string& line : {entered_s, entered_t, b, c, "Sletter " + top + "a.txt"})
    EXPECT_NE(IndexOf(log, line), std::string::npos) << line;
  EXPECT_LT(IndexOf(log, entered_s), IndexOf(log, b));
  EXPECT_LT(IndexOf(log, entered_s), IndexOf(log, entered_t));
  EXPECT_LT(IndexOf(log, entered_t), IndexOf(log, c));
  EXPECT_EQ(ui::ScreenCursor(), ui::Cursor::Default);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ScanTest, LogLinesCarryThePlainConcatenatedPaths) {
  MakeDirs(work / "S");
  WriteFile(work / "S/b.txt", "b");
  Empty();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Sletter mappen " + top, "Sletter mappen " + top + N("S/"),
                                              "Sletter " + top + N("S/b.txt")}));
}

TEST_F(ScanTest, AnEmptyTopFolderGivesOneLineAndShowsItsDotEntries) {
  TSlettForm form;
  events = form.Watching();
  Empty();
  EXPECT_EQ(Log(), std::vector<std::string>{"Sletter mappen " + top});
  std::string caption = form.Label1.Caption();
  EXPECT_TRUE(caption == top + "." || caption == top + "..") << caption;
}

#ifndef _WIN32  // POSIX permissions and links; Windows has its own cases
TEST_F(ScanTest, HiddenAndReadOnlyFilesAreDeleted) {
  WriteFile(work / ".skjult", "h");
  WriteFile(work / "lese", "r");
  chmod((work / "lese").c_str(), 0444);
  MakeDirs(work / "S");
  WriteFile(work / "S/.x", "h");
  chmod((work / "S").c_str(), 0555);
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  auto log = Log();
  EXPECT_NE(IndexOf(log, "Sletter " + top + "lese"), std::string::npos);
  EXPECT_NE(IndexOf(log, "Sletter " + top + ".skjult"), std::string::npos);
}

TEST_F(ScanTest, LinksAreDeletedAsEntriesAndNeverFollowed) {
  MakeDirs(outside / "inner");
  WriteFile(outside / "canary", "alive");
  WriteFile(outside / "inner/canary", "alive");
  chmod((outside / "canary").c_str(), 0444);
  ASSERT_EQ(symlink(outside.path().c_str(), (work / "to_folder").c_str()), 0);
  ASSERT_EQ(symlink((outside / "canary").c_str(), (work / "to_file").c_str()), 0);
  ASSERT_EQ(symlink((work / "nowhere").c_str(), (work / "dangling").c_str()), 0);
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  EXPECT_EQ(ReadFile(outside / "canary"), "alive");
  EXPECT_EQ(ReadFile(outside / "inner/canary"), "alive");
  struct stat st;
  ASSERT_EQ(stat((outside / "canary").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "attributes changed through a link";
  auto log = Log();
  for (const char* name : {"to_folder", "to_file", "dangling"})
    EXPECT_NE(IndexOf(log, "Sletter " + top + name), std::string::npos) << name;
  EXPECT_EQ(IndexOf(log, "Sletter mappen " + top + "to_folder/"), std::string::npos);
}

TEST_F(ScanTest, AFolderSwappedForALinkBeforeTheDescentIsNotEntered) {
  MakeDirs(work / "S");
  WriteFile(work / "S/x", "x");
  WriteFile(outside / "canary", "alive");
  events.descending = [&](const std::string& folder) {
    if (folder != top + "S/") return;
    RemoveTree(work / "S");
    ASSERT_EQ(symlink(outside.path().c_str(), (work / "S").c_str()), 0);
  };
  Empty();
  EXPECT_EQ(ReadFile(outside / "canary"), "alive");
  auto log = Log();
  EXPECT_NE(IndexOf(log, "Sletter mappen " + top + "S/"), std::string::npos);
  EXPECT_NE(IndexOf(log, "FEIL under sletting av mappen " + top + "S/"), std::string::npos);
  EXPECT_EQ(IndexOf(log, "Sletter " + top + "S/canary"), std::string::npos);
}

TEST_F(ScanTest, ControlCharactersOfNamesShowAsQuestionMarksInTheLog) {
  // A name may hold CR or LF here; written as it is, it would forge a line of its own.
  MakeDirs(work / "S\nT");
  WriteFile(work / "S\nT/x", "x");
  const std::vector<std::pair<std::string, std::string>> names = {
      {"a\r\n01.01.25 FEIL: forfalsket", "a??01.01.25 FEIL: forfalsket"},
      {"tab\there", "tab?here"},
      {"esc\x1b[31m", "esc?[31m"},
      {"del\x7f", "del?"},
      {"blank and \xc3\xb8", "blank and \xc3\xb8"},  // printable UTF-8 stays as it is
  };
  for (const auto& [name, shown] : names) WriteFile(work / name, "x");
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  auto log = Log();
  EXPECT_EQ(log.size(), 1 + names.size() + 2);
  for (const auto& [name, shown] : names)
    EXPECT_NE(IndexOf(log, "Sletter " + top + shown), std::string::npos) << shown;
  EXPECT_NE(IndexOf(log, "Sletter mappen " + top + "S?T/"), std::string::npos);
  EXPECT_NE(IndexOf(log, "Sletter " + top + "S?T/x"), std::string::npos);
  EXPECT_EQ(ErrorCount, 0);
}

TEST_F(ScanTest, NamesThatWouldTurnOrBreakALineOrTheFilesEncodingAreShownWithQuestionMarks) {
  // The deletion uses the real name; only the log line shows the "?" form, so the log stays
  // valid UTF-8 and reads in the order it was written.
  const std::vector<std::pair<std::string, std::string>> names = {
      {"next\xc2\x85line", "next?line"},                        // U+0085 NEXT LINE
      {"c1\xc2\x80\xc2\x9f", "c1??"},
      {"invoice\xe2\x80\xae" "fdp.exe", "invoice?fdp.exe"},    // U+202E
      {"\xe2\x81\xa6isolate\xe2\x81\xa9", "?isolate?"},       // U+2066, U+2069
      {"line\xe2\x80\xa8para\xe2\x80\xa9", "line?para?"},    // U+2028, U+2029
      {"latin1-\xe6\xf8\xe5", "latin1-???"},                  // not UTF-8
  };
  for (const auto& [name, shown] : names) WriteFile(work / name, "x");
  MakeDirs(work / "dir\xc2\x85");
  WriteFile(work / "dir\xc2\x85/f", "x");
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  const std::string text = ReadFile(LogFileName);
  std::u16string units;
  EXPECT_TRUE(platform::SystemToUtf16(text, units)) << "the log is no longer UTF-8";
  auto log = Log();
  for (const auto& [name, shown] : names)
    EXPECT_NE(IndexOf(log, "Sletter " + top + shown), std::string::npos) << shown;
  EXPECT_NE(IndexOf(log, "Sletter mappen " + top + "dir?/"), std::string::npos);
  EXPECT_NE(IndexOf(log, "Sletter " + top + "dir?/f"), std::string::npos);
}

#endif

TEST_F(ScanTest, AFolderThatVanishedIsLoggedAndItsRemovalFails) {
  MakeDirs(work / "S");
  events.descending = [&](const std::string& folder) {
    if (folder == top + "S" + kSep) RemoveTree(work / "S");
  };
  Empty();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Sletter mappen " + top, "Sletter mappen " + top + "S" + kSep,
                                              "FEIL under sletting av mappen " + top + "S" + kSep}));
}

// A listener may throw (the window layer out of memory): the walk lets go of its levels on the
// way out, deepest first, and the same tree can be emptied afterwards.
TEST_F(ScanTest, AListenerThatThrowsDeepInTheTreeLeavesTheWalkCleanly) {
  MakeDirs(work / "a/b/c");
  WriteFile(work / "a/b/c/f", "x");
  events.entry = [](const std::string& entry) {
    if (entry.ends_with("f")) throw std::runtime_error("listener");
  };
  EXPECT_THROW(Empty(), std::runtime_error);
  events.entry = nullptr;
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
}

TEST_F(ScanTest, TheCursorIsBusyWhileAFolderIsWalked) {
  MakeDirs(work / "S");
  ui::Cursor seen = ui::Cursor::Default;
  TSlettForm form;
  events = form.Watching();
  events.descending = [&](const std::string&) { seen = ui::ScreenCursor(); };
  Empty();
  EXPECT_EQ(seen, ui::Cursor::HourGlass);
  EXPECT_EQ(ui::ScreenCursor(), ui::Cursor::Default);
}

#ifndef _WIN32  // the handle limit is a POSIX resource limit
TEST_F(ScanTest, ATreeFarDeeperThanThePathLimitIsEmptiedWithFewHandles) {
  constexpr int kDepth = 2000;
  MakeDeepTree(work.path(), kDepth, "dddddddd");
  // Fewer handles than levels: a walk that holds one per level cannot finish.
  EXPECT_TRUE(EmptyWithOpenFileLimit(400));
  EXPECT_EQ(CountEntries(work.path()), 0);
  auto log = Log();
  EXPECT_EQ(log.size(), std::size_t(1 + kDepth + 1));
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("FEIL", 0) == 0; }),
            0);
}

// Makes `count` sibling chains of `depth` nested folders under root, named prefix0, prefix1,
// ..., each level holding a file.
void MakeChains(const std::string& root, const std::string& prefix, int count, int depth) {
  for (int chain = 0; chain < count; ++chain) {
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    std::string name = prefix + std::to_string(chain);
    for (int level = 0; level < depth && fd >= 0; ++level) {
      ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
      int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      close(fd);
      fd = next;
      int file = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
      ASSERT_GE(file, 0);
      close(file);
      name = "d";
    }
    close(fd);
  }
}

// The walk holds at most half the open-file limit of folders open (128 at most) and lets
// the far ancestors go beyond that: chains just under, at and well over that budget, side
// by side, and a limit so low that the log and the toolkit need the room the walk leaves.
TEST_F(ScanTest, SiblingChainsAroundTheHandleBudgetAreEmptiedCompletely) {
  struct Case {
    rlim_t limit;
    std::vector<int> depths;
  } cases[] = {
      {1024, {127, 128, 129, 130, 400}},
      {64, {31, 32, 33, 150}},
  };
  struct rlimit old_limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old_limit), 0);
  for (const Case& c : cases) {
    if (old_limit.rlim_max < c.limit) continue;
    std::size_t lines = 1;
    for (int depth : c.depths) {
      MakeChains(work.path(), "c" + std::to_string(depth) + "_", 3, depth);
      lines += 3 * 2 * std::size_t(depth);
    }
    std::remove(LogFileName.c_str());
    EXPECT_TRUE(EmptyWithOpenFileLimit(c.limit));
    EXPECT_EQ(CountEntries(work.path()), 0) << "limit " << c.limit;
    auto log = Log();
    EXPECT_EQ(log.size(), lines) << "limit " << c.limit;
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("FEIL", 0) == 0; }),
              0);
    EXPECT_TRUE(boxes.empty()) << "limit " << c.limit << ": " << boxes.front();
  }
}

// Deep in a chain, with the far ancestors' handles let go, someone moves one of those
// ancestors out of the tree into another folder. The walk climbs back through ".." and must
// notice that above the moved folder it is no longer where it was: nothing of the other
// folder is deleted, the levels it cannot take back are logged as failures, and every handle
// is given back.
TEST_F(ScanTest, AnAncestorMovedAwayWhileItsHandleIsLetGoLeavesItsNewSurroundingsAlone) {
  MakeChains(work.path(), "c", 1, 150);
  WriteFile(outside / "f", "alive");
  MakeDirs(outside / "d");
  std::string moved_from = work / "c0";
  for (int level = 1; level < 40; ++level) moved_from += "/d";
  bool moved = false;
  events.descending = [&](const std::string& folder) {
    if (moved || std::count(folder.begin(), folder.end(), kSep) < 110) return;
    moved = true;
    ASSERT_EQ(std::rename(moved_from.c_str(), (outside / "moved").c_str()), 0);
  };
  EXPECT_TRUE(EmptyWithOpenFileLimit(64));
  ASSERT_TRUE(moved);
  EXPECT_EQ(ReadFile(outside / "f"), "alive");
  struct stat st;
  EXPECT_EQ(stat((outside / "d").c_str(), &st), 0);
  auto log = Log();
  EXPECT_GT(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) {
                            return l.rfind("FEIL under sletting av mappen ", 0) == 0;
                          }),
            0);
}
#endif

#ifdef __linux__
// Other file systems mounted below the folder: the walk must not enter them. Mounts are
// real ones; every one is gone again before the folders are removed, even when a test fails.
class MountScanTest : public ScanTest {
 protected:
  void TearDown() override {
    while (!mounts.empty()) {
      umount2(mounts.back().c_str(), MNT_DETACH);
      mounts.pop_back();
    }
    ScanTest::TearDown();
  }
  // False with the reason when this process may not mount.
  bool Mount(const std::string& source, const std::string& target, const char* type,
             unsigned long flags) {
    MakeDirs(target);
    if (mount(source.c_str(), target.c_str(), type, flags, nullptr) != 0) {
      refused = std::strerror(errno);
      return false;
    }
    mounts.push_back(target);
    return true;
  }
  void Unmount(const std::string& target) {
    ASSERT_EQ(umount2(target.c_str(), 0), 0) << target;
    mounts.erase(std::find(mounts.begin(), mounts.end(), target));
  }
  std::vector<std::string> mounts;
  std::string refused;
};

TEST_F(MountScanTest, MountsBelowTheFolderAreNeitherEnteredNorEmptied) {
  const std::string canary = std::string("alive\0\xff\r\n", 9);
  WriteFile(outside / "canary", canary);
  MakeDirs(outside / "sub");
  WriteFile(outside / "sub/deep", canary);
  if (!Mount(outside.path(), work / "bound", nullptr, MS_BIND))
    GTEST_SKIP() << "mounting is not permitted here: " << refused;
  ASSERT_TRUE(Mount("cleaner-test", work / "S/ram", "tmpfs", 0)) << refused;
  WriteFile(work / "S/ram/f", "x");
  WriteFile(work / "S/g", "x");
  WriteFile(work / "plain", "x");
  Empty();
  auto log = Log();
  for (const std::string& folder : {top + "bound/", top + "S/ram/"}) {
    EXPECT_NE(IndexOf(log, "Sletter mappen " + folder), std::string::npos) << folder;
    EXPECT_NE(IndexOf(log, "FEIL under sletting av mappen " + folder), std::string::npos) << folder;
  }
  EXPECT_NE(IndexOf(log, "FEIL under sletting av mappen " + top + "S/"), std::string::npos);
  EXPECT_EQ(log.size(), 9u);  // top, plain, bound x2, S, g, ram x2, S's failure
  EXPECT_TRUE(Exists(work / "S/ram/f"));
  EXPECT_FALSE(Exists(work / "plain"));
  EXPECT_FALSE(Exists(work / "S/g"));
  Unmount(work / "bound");
  Unmount(work / "S/ram");
  EXPECT_EQ(ReadFile(outside / "canary"), canary);
  EXPECT_EQ(ReadFile(outside / "sub/deep"), canary);
}

TEST_F(MountScanTest, TheFolderAskedForMayItselfBeAMountPoint) {
  if (!Mount("cleaner-test", work / "ram", "tmpfs", 0))
    GTEST_SKIP() << "mounting is not permitted here: " << refused;
  MakeDirs(work / "ram/S");
  WriteFile(work / "ram/S/f", "x");
  WriteFile(work / "ram/g", "x");
  EmptyFolder(top + "ram/", events);
  EXPECT_EQ(CountEntries(work / "ram"), 0);
  EXPECT_EQ(Log().size(), 4u);
}
#endif

// The show handler's reading of the one argument.
class FormShowTest : public ScanTest {
 protected:
  void Run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"cleaner"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::SetCommandLine(argv);
    try {
      form.FormShow();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  // The folder emptied, as its first log line names it; empty when none was.
  std::string Emptied() {
    const auto log = Log();
    const std::string entered = "Sletter mappen ";
    return log.empty() || log[0].rfind(entered, 0) != 0 ? "" : log[0].substr(entered.size());
  }
  TSlettForm form;
  std::string error;
};

TEST_F(FormShowTest, OneArgumentWithOrWithoutSeparatorEmptiesThatFolder) {
  for (std::string arg : std::vector<std::string>{work.path(), work.path() + kSep}) {
    WriteFile(work / "a", "a");
    LogFileName = logs / ("run" + std::to_string(arg.size()) + ".log");  // one log per run
    Run({arg});
    EXPECT_EQ(Emptied(), top);
    EXPECT_FALSE(Exists(work / "a"));
    EXPECT_TRUE(error.empty());
  }
}

TEST_F(FormShowTest, PercentFormNamesTheFolderThroughTheEnvironment) {
  WriteFile(work / "a", "a");
  setenv("CLEANER_TEST_FOLDER", work.path().c_str(), 1);
  Run({"%CLEANER_TEST_FOLDER%"});
  unsetenv("CLEANER_TEST_FOLDER");
  EXPECT_EQ(Emptied(), top);
  EXPECT_FALSE(Exists(work / "a"));
}

TEST_F(FormShowTest, AnEmptyFolderTextIsAnErrorAndDeletesNothing) {
  WriteFile(work / "a", "a");
  unsetenv("CLEANER_NO_SUCH_NAME");
  for (std::string arg : std::vector<std::string>{"%CLEANER_NO_SUCH_NAME%", "%", "%x", work.path() + kSep + "%X%"}) {
    error.clear();
    Run({arg});
    EXPECT_FALSE(error.empty()) << arg;
    EXPECT_TRUE(Emptied().empty()) << arg;
  }
  EXPECT_TRUE(Exists(work / "a"));
  EXPECT_TRUE(Log().empty());
}

TEST_F(FormShowTest, AMissingFolderDoesNothing) {
  Run({work / "no-such-folder"});
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(Emptied().empty());
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(ui::Application::Instance()->Terminated());
}

}  // namespace
