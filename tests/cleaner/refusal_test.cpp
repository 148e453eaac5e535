// What the cleaner must refuse however it is started: the root of the file system, folders
// that only look temporary, and no home. Every case that could empty "/" runs in a
// throw-away root of its own (a folder of the test's that is "/" for the program, in a
// mount namespace of its own), never on the machine's real root.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

// Files and folders the program has no business with, by their path inside the root.
const std::map<std::string, std::string> kCanaries = {
    {"/canary/f", "canary\n"},
    {"/canary/attempts/g", "attempt\n"},
    {"/keep.txt", "keep \xc3\xa6\xc3\xb8\xc3\xa5\r\n"},
    {"/temp/f", "a root-level temp of anybody's\n"},
    {"/TEMP/f", "\x00\x01\xff"},
    {"/TMP/f", "tmp\n"},
};

// Probed in a child, which ends at once.
bool MountNamespacePossible() {
  pid_t pid = fork();
  if (pid == 0) _exit(unshare(CLONE_NEWNS) == 0 ? 0 : 1);
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ThrowAwayRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for a mount namespace and a change of root";
    if (!MountNamespacePossible())
      GTEST_SKIP() << "this machine gives no mount namespace (unshare refused), so no root to "
                      "test in";
    PrepareThrowAwayRoot(root.path());
    for (const auto& [path, content] : kCanaries) {
      MakeDirs(At(path.substr(0, path.rfind('/'))));
      WriteFile(At(path), content);
    }
    MakeDirs(At("/appdata"));
    MakeDirs(At("/real-temp/sub"));
    WriteFile(At("/real-temp/sub/old"), "x");
    symlink("/canary", At("/mytemp").c_str());
    symlink("/", At("/rootlink").c_str());
  }
  void TearDown() override {
    // Never remove a folder that has something mounted in it: that would remove the mount's.
    if (!NothingMountedBelow(root.path())) {
      ADD_FAILURE() << "a mount of the throw-away root is visible here; left in place";
      std::abort();
    }
  }

  std::string At(const std::string& inside) const { return root.path() + inside; }

  ProcessResult Run(const std::vector<std::string>& args, std::map<std::string, std::string> env,
                    int uid = -1) {
    ProcessOptions o;
    o.root = root.path();
    o.cwd = "/appdata";
    o.env = {{"APPDATA", "/appdata"}, {"HOME", "/appdata"}, {"TEMP", "/real-temp"},
             {"QT_QPA_PLATFORM", "offscreen"}};
    for (auto& [k, v] : env) o.env[k] = v;
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "WINDIR", "BRASTELO_REGISTRY"};
    for (auto it = o.env.begin(); it != o.env.end();) {
      if (it->second == kUnset) {
        o.unset.push_back(it->first);
        it = o.env.erase(it);
      } else {
        ++it;
      }
    }
    o.uid = o.gid = uid;
    o.timeout_seconds = 60;
    ProcessResult r = RunCleaner(args, o);
    EXPECT_NE(r.exit_code, 125) << "the throw-away root could not be entered: nothing ran";
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  }

  void ExpectCanariesIntact(const std::string& what) {
    for (const auto& [path, content] : kCanaries)
      EXPECT_EQ(ReadFile(At(path)), content) << what << ": " << path;
  }

  std::string Log() { return ReadFile(At("/appdata/Brastelo/log/cleaner.log")); }

  static constexpr char kUnset[] = "\x01unset";
  TempDir root;
};

TEST_F(ThrowAwayRoot, TheRootIsRefusedHoweverItIsNamed) {
  // The program does run here: a folder that is not refused is emptied.
  Run({"/real-temp"}, {});
  EXPECT_FALSE(Exists(At("/real-temp/sub")));

  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
  } cases[] = {
      {{"/"}, {}},  {{"//"}, {}},         {{"/."}, {}},          {{"/canary/.."}, {}},
      {{"/rootlink"}, {}}, {{"%X%"}, {{"X", "/"}}}, {{"%X%"}, {{"X", "/canary/../"}}},
  };
  for (const auto& c : cases) {
    const std::string what = c.args[0] + (c.env.empty() ? "" : " X=" + c.env.begin()->second);
    WriteFile(At("/appdata/Brastelo/log/cleaner.log"), "");
    ProcessResult r = Run(c.args, c.env);
    ExpectCanariesIntact(what);
    EXPECT_TRUE(Exists(At("/appdata/Brastelo/etc/BRASTELO.INI"))) << what;
    EXPECT_NE(r.err.find("FEIL: Mappen "), std::string::npos) << what << ": " << r.err;
    EXPECT_NE(Log().find(" beskyttet systemmappe og blir ikke t\xc3\xb8mt.\r\n"), std::string::npos)
        << what << ": " << Log();
    EXPECT_EQ(Log().find(" Sletter "), std::string::npos) << what << ": " << Log();
  }
}

TEST_F(ThrowAwayRoot, TheSweepTakesOnlyFoldersThatAreTemporaryOnceResolved) {
  // WINDIR unset (as on every Linux machine): no "/temp" of anybody's; each TEMP below names
  // a folder without TEMP in its resolved path, or the root.
  for (const std::string temp : {"/TEMP/..", "/canary/attempts/..", "/mytemp", "/TEMP/../canary"}) {
    Run({}, {{"TEMP", temp}});
    ExpectCanariesIntact("TEMP=" + temp);
  }
  // A relative WINDIR names no Windows folder either.
  Run({}, {{"WINDIR", "."}});
  ExpectCanariesIntact("WINDIR=.");

  // The "tmp" folder of the settings, read after ".." is resolved.
  WriteFile(At("/appdata/Brastelo/etc/BRASTELO.INI"), "[FOLDERS]\r\ntmp_folder=/TMP/..\r\n");
  Run({}, {});
  ExpectCanariesIntact("tmp_folder=/TMP/..");

  // A TEMP that really is one is still emptied.
  Run({}, {});
  EXPECT_FALSE(Exists(At("/real-temp/sub")));
  EXPECT_TRUE(Exists(At("/real-temp")));
}

TEST_F(ThrowAwayRoot, NoHomeMakesNoMakerFolderAtTheRoot) {
  chmod(root.path().c_str(), 0777);  // so that a user without a home could make one there
  struct Case {
    const char* appdata;
    const char* xdg;
    const char* home;
  } cases[] = {
      {kUnset, kUnset, kUnset}, {"", "", ""}, {"/", kUnset, kUnset},
      {"appdata", "config", "home"}, {"/x/..", "//", "/."},
  };
  for (const auto& c : cases) {
    const std::string what = std::string("APPDATA=") + c.appdata + " XDG_CONFIG_HOME=" + c.xdg +
                             " HOME=" + c.home;
    Run({"/real-temp"}, {{"APPDATA", c.appdata}, {"XDG_CONFIG_HOME", c.xdg}, {"HOME", c.home}});
    EXPECT_FALSE(Exists(At("/Brastelo"))) << what;
    EXPECT_FALSE(Exists(At("/appdata/Brastelo/appdata"))) << what;
    // Root's home from the password database, inside the throw-away root.
    EXPECT_TRUE(Exists(At("/root/.config/Brastelo/etc/BRASTELO.INI"))) << what;
  }
  // A user the password database does not know, with no home in the environment: nothing.
  ProcessResult r = Run({"/real-temp"}, {{"APPDATA", kUnset}, {"HOME", kUnset}}, 4242);
  EXPECT_FALSE(Exists(At("/Brastelo")));
  EXPECT_NE(r.err.find("Finner ingen hjemmemappe"), std::string::npos) << r.err;
}

}  // namespace
