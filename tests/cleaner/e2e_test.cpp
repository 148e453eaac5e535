// The built cleaner run as a process, headless, the way a user or a script starts it.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
