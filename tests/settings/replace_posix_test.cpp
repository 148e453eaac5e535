// Saving never destroys the settings file: the old file survives a write that fails part-way.
// A child process writes under a small file-size limit, so the write really breaks off.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "common/inifile.h"
#include "common/settings.h"
#include "platform/wholefile.h"
#include "tests/support/tempdir.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// Runs fn in a child whose files may grow to at most `limit` bytes; its exit code.
template <class Fn>
int InLimitedChild(rlim_t limit, Fn fn) {
  pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(fn() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ReplaceFileContents, AWriteThatFailsPartWayLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  const std::string old = "[STANDARD]\r\nProgramDebug=1\r\n\r\n";
  WriteFile(path, old);
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(InLimitedChild(4096, [&] { return platform::ReplaceFileContents(path, big); }), 1);
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"BRASTELO.INI"});  // no temp left

  // The same through the store: the child's save fails and reports it.
  EXPECT_EQ(InLimitedChild(64, [&] {
              OpenSettingsFile(path);
              WriteSetting("Padding", std::string(255, 'p'));
              return SaveSettingsFile();
            }),
            1);
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"BRASTELO.INI"});
}

TEST(ReplaceFileContents, ReplacesWholeAndKeepsPermissionsAndLinks) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  WriteFile(path, std::string(10000, 'o'));
  chmod(path.c_str(), 0640);
  ASSERT_TRUE(platform::ReplaceFileContents(path, "new"));
  EXPECT_EQ(ReadFile(path), "new");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string link = dir / "link.ini";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(platform::ReplaceFileContents(link, "via link"));
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(path), "via link");

  chmod(path.c_str(), 0440);  // read-only: refused even for root
  EXPECT_FALSE(platform::ReplaceFileContents(path, "no"));
  EXPECT_EQ(ReadFile(path), "via link");
  EXPECT_EQ(Names(dir.path()).size(), 2u);
}

TEST(ReadWholeFile, Outcomes) {
  TempDir dir;
  std::string data = "stale";
  EXPECT_EQ(platform::ReadWholeFile(dir / "none", data), platform::ReadOutcome::kMissing);
  EXPECT_EQ(platform::ReadWholeFile(dir / "none/deeper", data), platform::ReadOutcome::kMissing);
  EXPECT_EQ(data, "");
  EXPECT_EQ(platform::ReadWholeFile(dir.path(), data), platform::ReadOutcome::kFailed);
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i % 251);
  WriteFile(dir / "f", bytes);
  EXPECT_EQ(platform::ReadWholeFile(dir / "f", data), platform::ReadOutcome::kRead);
  EXPECT_EQ(data, bytes);
}

}  // namespace
