// The built cleaner run as a process, headless, the way a user or a script starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

class CleanerRun : public ::testing::Test {
 protected:
  ProcessResult Run(const std::vector<std::string>& args, const std::string& cwd = {}) {
    ProcessOptions o;
    o.cwd = cwd.empty() ? home.path() : cwd;
    o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"TEMP", home / "temp"},
             {"QT_QPA_PLATFORM", "offscreen"}};
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "BRASTELO_REGISTRY"};
    o.timeout_seconds = 60;
    return RunCleaner(args, o);
  }
  TempDir home, work;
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

#ifndef _WIN32  // users and owners are POSIX here
// Real failures: as root nothing stops a deletion, so the run drops to an unprivileged user.
TEST_F(CleanerRun, FilesAndFoldersThatCannotGoAreLoggedAndTheWorkGoesOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch users";
  const uid_t nobody = 65534;
  MakeDirs(work / "locked");
  MakeDirs(work / "free");
  WriteFile(work / "locked/f", "x");
  WriteFile(work / "free/g", "x");
  WriteFile(work / "h", "x");
  MakeDirs(home / "appdata");
  chmod(home.path().c_str(), 0755);
  chmod(work.path().c_str(), 0755);
  for (std::string p : {work.path(), work / "free", work / "free/g", work / "h", home / "appdata"})
    ASSERT_EQ(chown(p.c_str(), nobody, nobody), 0) << p;
  ProcessOptions o;
  o.cwd = home.path();
  o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"QT_QPA_PLATFORM", "offscreen"},
           {"XDG_RUNTIME_DIR", home / "appdata"}};
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "BRASTELO_REGISTRY"};
  o.uid = nobody;
  o.gid = nobody;
  auto r = RunCleaner({work.path()}, o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string log = ReadFile(home / "appdata/Brastelo/log/cleaner.log");
  const std::string top = work.path() + "/";
  EXPECT_NE(log.find(" FEIL under sletting av filen " + top + "locked/f\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" FEIL under sletting av mappen " + top + "locked/\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" Sletter " + top + "h\r\n"), std::string::npos) << log;
  EXPECT_TRUE(Exists(work / "locked/f"));
  EXPECT_FALSE(Exists(work / "free"));
  EXPECT_FALSE(Exists(work / "h"));
}
#endif

}  // namespace
