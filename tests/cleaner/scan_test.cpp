// The folder walk against real temporary trees.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cleaner/slettform.h"
#include "common/textfil.h"
#include "platform/env.h"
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
  Empty();
  EXPECT_EQ(Log(), std::vector<std::string>{"Sletter mappen " + top});
  std::string caption = form->Label1.Caption();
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
  form->BeforeDescend = [&](const std::string& folder) {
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

#endif

TEST_F(ScanTest, AFolderThatVanishedIsLoggedAndItsRemovalFails) {
  MakeDirs(work / "S");
  form->BeforeDescend = [&](const std::string& folder) {
    if (folder == top + "S" + kSep) RemoveTree(work / "S");
  };
  Empty();
  EXPECT_EQ(Log(), (std::vector<std::string>{"Sletter mappen " + top, "Sletter mappen " + top + "S" + kSep,
                                              "FEIL under sletting av mappen " + top + "S" + kSep}));
}

TEST_F(ScanTest, TheCursorIsBusyWhileAFolderIsWalked) {
  MakeDirs(work / "S");
  ui::Cursor seen = ui::Cursor::Default;
  form->BeforeDescend = [&](const std::string&) { seen = ui::ScreenCursor(); };
  Empty();
  EXPECT_EQ(seen, ui::Cursor::HourGlass);
  EXPECT_EQ(ui::ScreenCursor(), ui::Cursor::Default);
}

#ifndef _WIN32  // the handle limit is a POSIX resource limit
TEST_F(ScanTest, ATreeFarDeeperThanThePathLimitIsEmptiedWithFewHandles) {
  constexpr int kDepth = 2000;
  MakeDeepTree(work.path(), kDepth, "dddddddd");
  // Fewer handles than levels: a walk that holds one per level cannot finish.
  struct rlimit old_limit;
  getrlimit(RLIMIT_NOFILE, &old_limit);
  struct rlimit low = old_limit;
  low.rlim_cur = 400;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int before = OpenDescriptors();
  Empty();
  int after = OpenDescriptors();
  setrlimit(RLIMIT_NOFILE, &old_limit);
  EXPECT_EQ(CountEntries(work.path()), 0);
  EXPECT_EQ(before, after);
  auto log = Log();
  EXPECT_EQ(log.size(), std::size_t(1 + kDepth + 1));
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("FEIL", 0) == 0; }),
            0);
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
      form->FormShow();
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  std::string error;
};

TEST_F(FormShowTest, OneArgumentWithOrWithoutSeparatorEmptiesThatFolder) {
  for (std::string arg : std::vector<std::string>{work.path(), work.path() + kSep}) {
    WriteFile(work / "a", "a");
    Run({arg});
    EXPECT_EQ(form->TopFolder, top);
    EXPECT_FALSE(Exists(work / "a"));
    EXPECT_TRUE(error.empty());
  }
}

TEST_F(FormShowTest, PercentFormNamesTheFolderThroughTheEnvironment) {
  WriteFile(work / "a", "a");
  setenv("CLEANER_TEST_FOLDER", work.path().c_str(), 1);
  Run({"%CLEANER_TEST_FOLDER%"});
  unsetenv("CLEANER_TEST_FOLDER");
  EXPECT_EQ(form->TopFolder, top);
  EXPECT_FALSE(Exists(work / "a"));
}

TEST_F(FormShowTest, AnEmptyFolderTextIsAnErrorAndDeletesNothing) {
  WriteFile(work / "a", "a");
  unsetenv("CLEANER_NO_SUCH_NAME");
  for (std::string arg : std::vector<std::string>{"%CLEANER_NO_SUCH_NAME%", "%", "%x", work.path() + kSep + "%X%"}) {
    error.clear();
    Run({arg});
    EXPECT_FALSE(error.empty()) << arg;
    EXPECT_TRUE(form->TopFolder.empty()) << arg;
  }
  EXPECT_TRUE(Exists(work / "a"));
  EXPECT_TRUE(Log().empty());
}

TEST_F(FormShowTest, AMissingFolderDoesNothing) {
  Run({work / "no-such-folder"});
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(form->TopFolder.empty());
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(ui::Application::Instance()->Terminated());
}

}  // namespace
