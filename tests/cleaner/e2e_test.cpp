// The built cleaner run as a process, headless, the way a user or a script starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <string>
#include <vector>

#ifndef _WIN32
#include "tests/support/other_user.h"
#endif
#include "tests/support/process.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

class CleanerRun : public ::testing::Test {
 protected:
  ProcessOptions Options(const std::string& cwd = {}) {
    ProcessOptions o;
    o.cwd = cwd.empty() ? home.path() : cwd;
    o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"TEMP", home / "temp"},
             {"QT_QPA_PLATFORM", "offscreen"}};
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "BRASTELO_REGISTRY"};
    o.timeout_seconds = 60;
    return o;
  }
  ProcessResult Run(const std::vector<std::string>& args, const std::string& cwd = {}) {
    return RunCleaner(args, Options(cwd));
  }
#ifndef _WIN32
  // As an unprivileged user (root's deletions never fail); the settings and the log folder
  // are theirs.
  ProcessResult RunAsNobody(const std::vector<std::string>& args) {
    MakeDirs(home / "appdata");
    chmod(home.path().c_str(), 0755);
    EXPECT_EQ(chown((home / "appdata").c_str(), kNobody, kNobody), 0);
    ProcessOptions o = Options();
    o.env.erase("TEMP");
    o.env["XDG_RUNTIME_DIR"] = home / "appdata";
    o.uid = kNobody;
    o.gid = kNobody;
    return RunCleaner(args, o);
  }
  std::string LogText() { return ReadFile(home / "appdata/Brastelo/log/cleaner.log"); }
#endif
  TempDir home, work, outside;
};

TEST_F(CleanerRun, EmptiesTheNamedFolderAndEndsWithCodeZero) {
  MakeDirs(work / "a/b");
  WriteFile(work / "a/b/f", "x");
  WriteFile(work / "g", "y");
  auto r = Run({work.path()});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Exists(work.path()));
  EXPECT_FALSE(Exists(work / "a"));
  EXPECT_FALSE(Exists(work / "g"));
}

TEST_F(CleanerRun, AMissingFolderLeavesTheWindowOpenWhichHeadlessRunsClose) {
  auto r = Run({work / "missing"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.timed_out);
}

TEST_F(CleanerRun, AnEmptyFolderTextIsReportedAndNothingIsDeleted) {
  WriteFile(work / "g", "y");
  auto r = Run({"%CLEANER_SURELY_UNSET%"}, work.path());
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(r.timed_out);
  EXPECT_NE(r.err.find("tom mappe"), std::string::npos) << r.err;
  EXPECT_TRUE(Exists(work / "g"));
}

TEST_F(CleanerRun, ArgumentsAsTheShellGivesThem) {
  MakeDirs(work / "med blanke");
  WriteFile(work / "med blanke/f", "x");
  MakeDirs(work / "rel");
  WriteFile(work / "rel/f", "x");
  // One argument with blanks; a relative one; an empty argument does not count.
  EXPECT_EQ(Run({work / "med blanke"}).exit_code, 0);
  EXPECT_FALSE(Exists(work / "med blanke/f"));
  EXPECT_EQ(Run({"", "rel"}, work.path()).exit_code, 0);
  EXPECT_FALSE(Exists(work / "rel/f"));
  EXPECT_TRUE(Exists(work / "rel"));
}

#ifndef _WIN32  // users, owners, special files and displays are POSIX here
TEST_F(CleanerRun, FilesAndFoldersThatCannotGoAreLoggedAndTheWorkGoesOn) {
  if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
  MakeDirs(work / "locked");
  MakeDirs(work / "free");
  WriteFile(work / "locked/f", "x");
  WriteFile(work / "free/g", "x");
  WriteFile(work / "h", "x");
  chmod(work.path().c_str(), 0755);
  for (std::string p : {work.path(), work / "free", work / "free/g", work / "h"})
    ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
  auto r = RunAsNobody({work.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string log = LogText();
  const std::string top = work.path() + "/";
  EXPECT_NE(log.find(" FEIL under sletting av filen " + top + "locked/f\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" FEIL under sletting av mappen " + top + "locked/\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Sletter " + top + "h\r\n"), std::string::npos) << log;
  EXPECT_TRUE(Exists(work / "locked/f"));
  EXPECT_FALSE(Exists(work / "free"));
  EXPECT_FALSE(Exists(work / "h"));
}

// An entry that cannot be deleted is left exactly as it is: no open (a device may act on
// it, a writer waiting on a FIFO would be let through) and no mode change (a hard link's
// file may lie outside the folder).
TEST_F(CleanerRun, AnEntryThatCannotBeDeletedIsNeitherOpenedNorChanged) {
  if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
  MakeDirs(work / "locked");  // root's: the unprivileged run can delete nothing in it
  chmod(work.path().c_str(), 0755);
  WriteFile(outside / "readonly", "alive");
  ASSERT_EQ(chown((outside / "readonly").c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod((outside / "readonly").c_str(), 0444), 0);
  const std::string link = work / "locked/link", fifo = work / "locked/fifo",
                    device = work / "locked/null";
  ASSERT_EQ(::link((outside / "readonly").c_str(), link.c_str()), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << "the null device";

  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  for (const std::string& p : {link, fifo, device})
    ASSERT_GE(inotify_add_watch(watch, p.c_str(), IN_OPEN | IN_ATTRIB | IN_MODIFY), 0) << p;
  pid_t writer = fork();
  if (writer == 0) _exit(open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);  // waits for a reader

  auto r = RunAsNobody({work.path()});
  int status = 0;
  bool writer_waits = waitpid(writer, &status, WNOHANG) == 0;
  kill(writer, SIGKILL);
  waitpid(writer, &status, 0);
  char events[4096];
  ssize_t seen = read(watch, events, sizeof events);
  close(watch);

  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(writer_waits) << "a writer waiting on the FIFO was let through";
  EXPECT_LT(seen, 0) << "an entry was opened or changed";
  struct stat st;
  ASSERT_EQ(stat((outside / "readonly").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u) << "a file outside became writable";
  EXPECT_EQ(ReadFile(outside / "readonly"), "alive");
  std::string log = LogText();
  for (const std::string& p : {link, fifo, device})
    EXPECT_NE(log.find(" FEIL under sletting av filen " + p + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" FEIL under sletting av mappen " + work / "locked/\r\n"), std::string::npos) << log;
}

// The owner's read-only folders are emptied (a removed one takes its mode with it); every
// folder that stays, the one asked for included, keeps its mode.
TEST_F(CleanerRun, TheOwnersReadOnlyFoldersAreEmptiedAndThoseThatStayKeepTheirMode) {
  if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
  MakeDirs(work / "ro");
  WriteFile(work / "ro/g", "x");
  MakeDirs(work / "stays/roots");  // root's: its file cannot go, so neither can "stays"
  WriteFile(work / "stays/roots/h", "x");
  WriteFile(work / "f", "x");
  for (std::string p : {work.path(), work / "f", work / "ro", work / "ro/g", work / "stays"})
    ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0) << p;
  for (std::string p : {work / "ro", work / "stays", work.path()}) ASSERT_EQ(chmod(p.c_str(), 0500), 0);
  auto r = RunAsNobody({work.path()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(Exists(work / "f"));
  EXPECT_FALSE(Exists(work / "ro"));
  EXPECT_TRUE(Exists(work / "stays/roots/h"));
  for (std::string p : {work.path(), work / "stays"}) {
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0500u) << p;
  }
  std::string log = LogText();
  const std::string top = work.path() + "/";
  EXPECT_NE(log.find(" FEIL under sletting av filen " + top + "stays/roots/h\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" FEIL under sletting av mappen " + top + "stays/\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Sletter " + top + "f\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("FEIL under sletting av filen " + top + "f"), std::string::npos) << log;
  EXPECT_EQ(log.find("FEIL under sletting av filen " + top + "ro/g"), std::string::npos) << log;
}

// The argument list is the program's: options the toolkit knows are arguments like any
// other, so these pairs make two arguments and the sweep runs.
TEST_F(CleanerRun, ArgumentsTheToolkitKnowsAreTheProgramsOwn) {
  MakeDirs(home / "temp");
  const std::vector<std::vector<std::string>> cases = {
      {"-platform", "nosuch"}, {"--platform", "nosuch"}, {"-platformpluginpath", "/nonexistent"},
      {"-style", "nosuch"},    {"-plugin", "nosuch"},    {"-qwindowgeometry", "1x1+0+0"},
  };
  for (const auto& args : cases) {
    WriteFile(home / "temp/f", "x");
    auto r = Run(args);
    EXPECT_EQ(r.exit_code, 0) << args[0] << ": " << r.err;
    EXPECT_FALSE(Exists(home / "temp/f")) << args[0] << ": the sweep did not run";
  }
}

// A display number nobody serves here.
std::string DeadDisplay() {
  for (int n = 4000 + getpid() % 1000;; ++n)
    if (!Exists("/tmp/.X11-unix/X" + std::to_string(n))) return ":" + std::to_string(n);
}

// A stale DISPLAY (an ssh or cron environment whose server is gone) is no display at all;
// a platform the user names is still used as named, even when it cannot start.
TEST_F(CleanerRun, ADisplayThatCannotBeOpenedMeansRunningWithoutOne) {
  ProcessOptions o = Options();
  o.env.erase("QT_QPA_PLATFORM");
  o.unset.push_back("QT_QPA_PLATFORM");
  o.env["DISPLAY"] = DeadDisplay();
  WriteFile(work / "g", "y");
  auto r = RunCleaner({work.path()}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(Exists(work / "g"));
  r = RunCleaner({"%CLEANER_SURELY_UNSET%"}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("tom mappe"), std::string::npos) << r.err;

  o.env["QT_QPA_PLATFORM"] = "xcb";
  WriteFile(work / "g", "y");
  r = RunCleaner({work.path()}, o);
  EXPECT_NE(r.exit_code, 0) << "the platform the user named was not used";
  EXPECT_TRUE(Exists(work / "g"));
}

// A virtual X server on a display number of its own choosing.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 3);  // dup2 clears close-on-exec
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "800x600x24",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Kept open while the server runs: it ends itself when its number cannot be written,
    // and the number may come in more than one write.
    number_fd_ = fds[0];
    std::string number;
    pollfd p{number_fd_, POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 20000) == 1 && read(number_fd_, &c, 1) == 1 && c != '\n')
      number += c;
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    close(number_fd_);
  }
  const std::string& display() const { return display_; }  // empty when it did not start

 private:
  pid_t pid_ = -1;
  int number_fd_ = -1;
  std::string display_;
};

TEST_F(CleanerRun, AWorkingDisplayIsUsed) {
  XServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb to start";
  ProcessOptions o = Options();
  o.env.erase("QT_QPA_PLATFORM");
  o.unset.push_back("QT_QPA_PLATFORM");
  o.env["DISPLAY"] = x.display();
  WriteFile(work / "g", "y");
  auto r = RunCleaner({work.path()}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_FALSE(Exists(work / "g"));
  // A window left open waits for its user on a real display; only without one is it closed.
  o.timeout_seconds = 5;
  r = RunCleaner({work / "missing"}, o);
  EXPECT_TRUE(r.timed_out) << "exit " << r.exit_code << ": " << r.err;
}
#endif

}  // namespace
