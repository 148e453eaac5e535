// Saving never destroys the settings file: the old file survives a write that fails part-way.
// A child process writes under a small file-size limit, so the write really breaks off.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "common/inifile.h"
#include "common/settings.h"
#include "common/startup.h"
#include "common/textfil.h"
#include "platform/syserror.h"
#include "platform/wholefile.h"
#include "tests/support/other_user.h"
#include "tests/support/tempdir.h"

using testing_support::BecomeUser;
using testing_support::Exists;
using testing_support::kNobody;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WhyNotAsUser;
using testing_support::WriteFile;

namespace {

// Lists the folder's entries without "." and "..", in readdir's order, which is unsorted; the list
// is empty when the folder cannot be opened. Comparisons against a one-name vector don't depend on
// that order, while the link test sorts both lists before comparing them.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    closedir(d);
  }
  return out;
}

// The exit code of the child, -1 when a signal ended it.
int ExitCode(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs fn in a child whose files may grow to at most `limit` bytes; its exit code.
template <class Fn>
int InLimitedChild(rlim_t limit, Fn fn) {
  pid_t pid = fork();
  if (pid == 0) {
    // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of killing the
    // process, so fn sees an ordinary error it can report.
    signal(SIGXFSZ, SIG_IGN);
    // The soft and hard limits are both set to `limit`, so the child cannot raise them again.
    rlimit rl{limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    // _exit leaves without running atexit handlers or flushing stdio buffers that the child shares
    // with the test process. fn's true gives 0 and false gives 1; death by a signal reads as -1 in
    // ExitCode.
    _exit(fn() ? 0 : 1);
  }
  return ExitCode(pid);
}

TEST(ReplaceFileContents, AWriteThatFailsPartWayLeavesTheOldFile) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  const std::string old = "[STANDARD]\r\nProgramDebug=1\r\n\r\n";
  WriteFile(path, old);
  // 1 MiB against a 4096-byte limit makes sure the write breaks off well before its end.
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(InLimitedChild(4096,
                           [&] {
                             // The child succeeds only if the replace fails and reports EFBIG, so
                             // exit code 0 shows that the size limit caused the failure.
                             int error = 0;
                             return !platform::ReplaceFileContents(path, big, &error) &&
                                    error == EFBIG;
                           }),
            0);
  EXPECT_EQ(ReadFile(path), old);
  // Only the original name is left, so the partial temporary file was removed after the failure.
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
  // The mask 07777 drops the file-type bits and keeps the permission and special bits, which must
  // equal 0640 after the replace.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string link = dir / "link.ini";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  ASSERT_TRUE(platform::ReplaceFileContents(link, "via link"));
  // lstat inspects the link itself: it must still be a link, and the new text must have reached
  // its target.
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(path), "via link");

  chmod(path.c_str(), 0440);  // read-only: refused even for root
  EXPECT_FALSE(platform::ReplaceFileContents(path, "no"));
  EXPECT_EQ(ReadFile(path), "via link");
  // Two names, the file and the link: the refused write left no temporary file behind.
  EXPECT_EQ(Names(dir.path()).size(), 2u);
}

// A save killed between its temporary file and the rename leaves that file behind; the next
// save of the same file removes it.
TEST(ReplaceFileContents, TheLeftoverOfAKilledSaveGoesWithTheNextSave) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  WriteFile(path, "old");
  pid_t pid = fork();
  if (pid == 0) {
    // Killed by the file-size signal in the middle of writing its temporary file.
    rlimit no_core{0, 0};
    // A zero core limit keeps the child, which is killed on purpose, from writing a core dump.
    setrlimit(RLIMIT_CORE, &no_core);
    // With the default action, SIGXFSZ kills the child in the middle of writing its temporary
    // file. The _exit(0) after it runs only if the kill never happened.
    signal(SIGXFSZ, SIG_DFL);
    rlimit rl{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &rl);
    platform::ReplaceFileContents(path, std::string(1 << 20, 'x'));
    _exit(0);
  }
  ASSERT_EQ(ExitCode(pid), -1);
  auto names = Names(dir.path());
  ASSERT_EQ(names.size(), 2u);
  // The temporary name starts with the target's name, ".~", the writer's process id and "-", so
  // the leftover can be traced to this child's pid.
  const std::string prefix = "BRASTELO.INI.~" + std::to_string(pid) + "-";
  EXPECT_TRUE(names[0].starts_with(prefix) || names[1].starts_with(prefix));
  EXPECT_EQ(ReadFile(path), "old");

  // The child has been reaped, so no live process holds the pid in the leftover's name, and this
  // save removes the leftover.
  ASSERT_TRUE(platform::ReplaceFileContents(path, "new"));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"BRASTELO.INI"});
  EXPECT_EQ(ReadFile(path), "new");
}

// A save that fails at shutdown is an error line of its own, and the shutdown does not claim
// to have updated the file.
TEST(ReplaceFileContents, AFailedSaveAtShutdownIsLoggedAsAnError) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  const std::string old = "[STANDARD]\r\nProgramDebug=1\r\n";
  WriteFile(path, old);
  const std::string log = dir / "cleaner.log";
  // Thirty settings of 255 bytes each come to more than 7000 bytes, past the 4096-byte limit, so
  // the save during CommonShutdown fails inside the child.
  EXPECT_EQ(InLimitedChild(4096,
                           [&] {
                             LogFileName = log;
                             OpenSettingsFile(path);
                             DebugMode = true;
                             for (int i = 0; i < 30; ++i)
                               WriteSetting("Fyll" + std::to_string(i), std::string(255, 'f'));
                             CommonShutdown();
                             return true;
                           }),
            0);
  EXPECT_EQ(ReadFile(path), old);
  const std::string text = ReadFile(log);
  // The error line names the path and the system's text for EFBIG.
  EXPECT_NE(text.find(" FEIL: Kan ikke lagre " + path + ": " +
                      platform::SystemErrorText(EFBIG) + "\r\n"),
            std::string::npos)
      << text;
  // No "Oppdaterer" line may appear, so the shutdown made no claim to have updated the file.
  EXPECT_EQ(text.find("Oppdaterer"), std::string::npos) << text;
  EXPECT_NE(text.find(" AVSLUTTER PROGRAM. 1 feilmeldinger og 0 advarsler\r\n"), std::string::npos)
      << text;
}

// Runs fn as the unprivileged user; its exit code.
template <class Fn>
int AsNobody(Fn fn) {
  pid_t pid = fork();
  if (pid == 0) {
    // A failed switch to the other user exits with 99, so the case fails its comparison instead of
    // running as the wrong user.
    if (!BecomeUser(kNobody, kNobody)) _exit(99);
    _exit(fn());
  }
  return ExitCode(pid);
}

using platform::WriteAccess;

struct LinkCase {
  const char* what;
  bool as_nobody;
  // Makes BRASTELO.INI in dir, and victim.txt holding "precious" where it leads.
  std::function<void(const std::string& dir)> make;
  WriteAccess access;
};

// lchown changes the owner of a link itself, not of its target; the same id is used for the group.
void Own(const std::string& path, uid_t uid) {
  ASSERT_EQ(lchown(path.c_str(), uid, uid), 0) << path;
}

// Root creates the file, and its mode and owner are set afterwards.
void Victim(const std::string& dir, uid_t owner, mode_t mode) {
  WriteFile(dir + "/victim.txt", "precious");
  chmod((dir + "/victim.txt").c_str(), mode);
  Own(dir + "/victim.txt", owner);
}

void Link(const std::string& dir, const std::string& to, const std::string& name, uid_t owner) {
  // The link targets are relative names, resolved against dir.
  ASSERT_EQ(symlink(to.c_str(), (dir + "/" + name).c_str()), 0);
  Own(dir + "/" + name, owner);
}

const LinkCase kLinkCases[] = {
    {"the user's link to the user's file is followed", false,
     [](const std::string& d) {
       Victim(d, 0, 0644);
       Link(d, "victim.txt", "BRASTELO.INI", 0);
     },
     WriteAccess::kWritable},
    {"a chain of the user's links is followed", false,
     [](const std::string& d) {
       Victim(d, 0, 0644);
       Link(d, "victim.txt", "middle", 0);
       Link(d, "middle", "BRASTELO.INI", 0);
     },
     WriteAccess::kWritable},
    {"a link to a read-only file is read-only", false,
     [](const std::string& d) {
       Victim(d, 0, 0444);
       Link(d, "victim.txt", "BRASTELO.INI", 0);
     },
     WriteAccess::kReadOnly},
    {"a link to a folder", false,
     [](const std::string& d) {
       // MakeDirs creates a folder under the file's name, so the link leads to something that is
       // not a regular file.
       MakeDirs(d + "/victim.txt");
       Link(d, "victim.txt", "BRASTELO.INI", 0);
     },
     WriteAccess::kReadOnly},
    {"a link to a pipe", false,
     [](const std::string& d) {
       ASSERT_EQ(mkfifo((d + "/victim.txt").c_str(), 0666), 0);
       Link(d, "victim.txt", "BRASTELO.INI", 0);
     },
     WriteAccess::kReadOnly},
    {"a link that leads nowhere", false,
     [](const std::string& d) { Link(d, "victim.txt", "BRASTELO.INI", 0); },
     WriteAccess::kReadOnly},
    {"a link planted by another user", false,
     [](const std::string& d) {
       Victim(d, 0, 0644);
       // A link owned by another user makes the file read-only even though root runs the save.
       Link(d, "victim.txt", "BRASTELO.INI", kNobody);
     },
     WriteAccess::kReadOnly},
    {"another user's link in the middle of the chain", false,
     [](const std::string& d) {
       Victim(d, 0, 0644);
       Link(d, "victim.txt", "middle", kNobody);
       Link(d, "middle", "BRASTELO.INI", 0);
     },
     WriteAccess::kReadOnly},
    {"a link planted by root to one of the user's files", true,
     [](const std::string& d) {
       Victim(d, kNobody, 0644);
       // Running as nobody, a link owned by root is not followed, even to nobody's own file.
       Link(d, "victim.txt", "BRASTELO.INI", 0);
     },
     WriteAccess::kReadOnly},
    {"the user's link to another user's file, writable by all", true,
     [](const std::string& d) {
       Victim(d, 0, 0666);
       // The target is writable by all, but it is reached through a link to another user's file,
       // so it is read-only, unlike the plain 0666 file in the last case.
       Link(d, "victim.txt", "BRASTELO.INI", kNobody);
     },
     WriteAccess::kReadOnly},
    {"the user's link to the user's file", true,
     [](const std::string& d) {
       Victim(d, kNobody, 0644);
       Link(d, "victim.txt", "BRASTELO.INI", kNobody);
     },
     WriteAccess::kWritable},
    {"another user's file the user may not write, in a folder open to all", true,
     [](const std::string& d) {
       WriteFile(d + "/BRASTELO.INI", "precious");
       chmod((d + "/BRASTELO.INI").c_str(), 0644);
     },
     WriteAccess::kReadOnly},
    {"another user's file the user may write", true,
     [](const std::string& d) {
       WriteFile(d + "/BRASTELO.INI", "precious");
       chmod((d + "/BRASTELO.INI").c_str(), 0666);
     },
     WriteAccess::kWritable},
};

// Where a link leads, and whose it is, decides whether a save may go through it; a file the
// user could not write in place is not replaced either. Every case both asks and tries.
TEST(ReplaceFileContents, LinksAndOwnersDecideWhatASaveMayReplace) {
  // The test is skipped when the process cannot act as the unprivileged user.
  if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
  for (const auto& c : kLinkCases) {
    TempDir dir;
    // The folder is writable by everyone, so any refusal comes from the file and link rules, not
    // from a lack of write access to the folder.
    chmod(dir.path().c_str(), 0777);
    const std::string path = dir / "BRASTELO.INI";
    c.make(dir.path());
    struct stat before;
    ASSERT_EQ(lstat(path.c_str(), &before), 0) << c.what;
    auto names = Names(dir.path());
    std::sort(names.begin(), names.end());
    // Both answers are packed into one int so they can pass through a child's exit code: access
    // times 2, plus 1 if the replace succeeded. For example, access 1 with a successful replace
    // gives 3.
    auto attempt = [&] {
      const int access = static_cast<int>(platform::FileWriteAccess(path));
      return access * 2 + (platform::ReplaceFileContents(path, "saved") ? 1 : 0);
    };
    const int got = c.as_nobody ? AsNobody(attempt) : attempt();
    const bool writable = c.access == WriteAccess::kWritable;
    // A replace must succeed exactly when the expected access is kWritable, and fail in every
    // other case.
    EXPECT_EQ(got, static_cast<int>(c.access) * 2 + (writable ? 1 : 0)) << c.what;

    struct stat after;
    ASSERT_EQ(lstat(path.c_str(), &after), 0) << c.what;
    // A link must still be a link after the attempt, and a plain file must still be a plain file.
    EXPECT_EQ(S_ISLNK(after.st_mode), S_ISLNK(before.st_mode)) << c.what << ": the link stays";
    const std::string target = S_ISLNK(before.st_mode) ? dir / "victim.txt" : path;
    struct stat st;
    // Only a regular target is read back; a folder, a pipe (which could block the read) or a
    // missing target is skipped.
    if (stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      EXPECT_EQ(ReadFile(target), writable ? "saved" : "precious") << c.what;
    }
    auto names_after = Names(dir.path());
    std::sort(names_after.begin(), names_after.end());
    // Equal sorted listings show that no temporary file was left and that no target was created,
    // for example behind a dangling link.
    EXPECT_EQ(names_after, names) << c.what << ": nothing made, nothing left";
  }
}

}  // namespace
