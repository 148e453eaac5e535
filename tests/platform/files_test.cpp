// The program's own files (log, settings, registry export, transfer files) as an adversary
// leaves them: FIFOs, devices, and links planted by another user in a shared folder.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "platform/file.h"
#include "platform/posix/write_all.h"
#include "platform/wholefile.h"
#include "tests/support/other_user.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

struct Opener {
  const char* name;
  std::function<bool(const std::string&)> open;  // true when the file was opened
};

bool Opens(const std::string& path, platform::FileMode mode) {
  platform::File f;
  return f.Open(path, mode) == 0;
}

const Opener kOpeners[] = {
    {"log append", [](const std::string& p) { return Opens(p, platform::FileMode::kAppend); }},
    {"log rewrite", [](const std::string& p) { return Opens(p, platform::FileMode::kRewrite); }},
    {"data read", [](const std::string& p) { return Opens(p, platform::FileMode::kRead); }},
    {"data read-write", [](const std::string& p) { return Opens(p, platform::FileMode::kReadWrite); }},
    {"data create", [](const std::string& p) { return Opens(p, platform::FileMode::kCreate); }},
    {"whole read",
     [](const std::string& p) {
       std::string data;
       return platform::ReadWholeFile(p, data) == platform::ReadOutcome::kRead;
     }},
    {"replace", [](const std::string& p) { return platform::ReplaceFileContents(p, "x"); }},
};

enum class Outcome { kOpened, kRefused, kHung, kDied };

// Runs the opener in a child process, so that an open that waits or reads without end is
// seen as such and ended instead of holding the suite.
Outcome InChild(const Opener& opener, const std::string& path) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    _exit(opener.open(path) ? 0 : 1);
  }
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      if (!WIFEXITED(status)) return Outcome::kDied;
      return WEXITSTATUS(status) == 0 ? Outcome::kOpened : Outcome::kRefused;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return Outcome::kHung;
}

TEST(ProgramFiles, SpecialFilesAreRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir / "fifo", zero = dir / "zero", folder = dir / "folder";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
  MakeDirs(folder);
  for (const Opener& opener : kOpeners)
    for (const std::string& path : {fifo, zero, folder})
      EXPECT_EQ(InChild(opener, path), Outcome::kRefused) << opener.name << " " << path;
}

TEST(ProgramFiles, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
  TempDir dir;
  const std::string shared = dir / "shared", victim = dir / "passwd";
  const std::string content = "root:x:0:0:root:/root:/bin/sh\n";
  MakeDirs(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  WriteFile(victim, content);
  // Planted by nobody: in the folder others may write, and in one only root may.
  const std::string planted = shared + "/cleaner.log";
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
  const std::string chained = dir / "own-link";  // root's own link leading to the planted one
  ASSERT_EQ(symlink(planted.c_str(), chained.c_str()), 0);
  for (const Opener& opener : kOpeners) {
    EXPECT_EQ(InChild(opener, planted), Outcome::kRefused) << opener.name;
    EXPECT_EQ(InChild(opener, chained), Outcome::kRefused) << opener.name;
    EXPECT_EQ(ReadFile(victim), content) << opener.name;
  }

  // Links that are safe to follow still are: root's own link in the shared folder, and
  // nobody's link in a folder only root may write (nobody could not have put it there).
  const std::string own = shared + "/own.log", closed = dir / "closed.log";
  ASSERT_EQ(symlink(victim.c_str(), own.c_str()), 0);
  ASSERT_EQ(symlink(victim.c_str(), closed.c_str()), 0);
  ASSERT_EQ(lchown(closed.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (const std::string& path : {own, closed}) {
    EXPECT_EQ(InChild(kOpeners[2], path), Outcome::kOpened) << path;  // data read
    std::string data;
    EXPECT_EQ(platform::ReadWholeFile(path, data), platform::ReadOutcome::kRead) << path;
    EXPECT_EQ(data, content);
  }
}

// A device sitting at the path itself, with no link on the way, is refused as well.
TEST(ProgramFiles, ADeviceAtThePathItselfIsRefused) {
  TempDir dir;
  const std::string device = dir / "null";
  if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device can be made here: " << std::strerror(errno);
  for (const Opener& opener : kOpeners)
    EXPECT_EQ(InChild(opener, device), Outcome::kRefused) << opener.name;
}

// The opener leaves a descriptor for writing only non-blocking; a write to it that would wait
// must wait and go whole, not fail half-way. A pipe with a slow reader stands in for a file
// that makes a writer wait.
TEST(ProgramFiles, AWriteThatWouldWaitWaitsAndGoesWhole) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  ASSERT_EQ(fcntl(fds[0], F_SETFL, 0), 0);
  const std::string data(1 << 20, 'x');  // far more than the pipe holds
  std::string got;
  std::thread reader([&] {
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, std::size_t(n));
  });
  EXPECT_EQ(platform::WriteAll(fds[1], data.data(), data.size()), 0);
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got.size(), data.size());
}

}  // namespace

#else  // Windows

#include <aclapi.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/trust.h"
#include "platform/wholefile.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

// Devices by their reserved names: the console would wait for a key, NUL never ends a read
// with data. None is a file of the program's.
TEST(ProgramFiles, DevicesAreRefusedWithoutWaiting) {
  for (const char* device : {"NUL", "CON", "CONIN$", "COM1", "\\\\.\\NUL"}) {
    const auto start = std::chrono::steady_clock::now();
    for (auto mode : {platform::FileMode::kAppend, platform::FileMode::kRead,
                      platform::FileMode::kReadWrite}) {
      platform::File file;
      EXPECT_NE(file.Open(device, mode), 0) << device << " " << static_cast<int>(mode);
    }
    std::string text;
    EXPECT_NE(platform::ReadWholeFile(device, text), platform::ReadOutcome::kRead) << device;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << device;
  }
}

// The owner rule of a settings file found in the current folder. Whether another owner can
// be set at all depends on the system (Wine keeps what it is given only where the file
// system holds extended attributes), so that half is skipped where it cannot be made.
TEST(TrustFile, TheUsersOwnFileIsTrustedAnotherOwnersIsNot) {
  TempDir dir;
  const std::string own = dir / "BRASTELO.INI";
  WriteFile(own, "[STANDARD]\r\n");
  EXPECT_EQ(platform::TrustFile(own), platform::FileTrust::kTrusted);
  EXPECT_EQ(platform::TrustFile(dir.path()), platform::FileTrust::kNoRegularFile);
  EXPECT_EQ(platform::TrustFile(dir / "missing.ini"), platform::FileTrust::kNoRegularFile);
  EXPECT_EQ(platform::TrustFile("NUL"), platform::FileTrust::kNoRegularFile);

  const std::string other = dir / "planted.ini";
  WriteFile(other, "[FOLDERS]\r\n");
  BYTE sid[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof sid;
  ASSERT_TRUE(CreateWellKnownSid(WinBuiltinUsersSid, nullptr, sid, &size));
  std::string path = other;
  if (SetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid,
                            nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    GTEST_SKIP() << "this system does not let the owner be set to the Users group";
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  ASSERT_EQ(GetNamedSecurityInfoA(path.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                  &owner, nullptr, nullptr, nullptr, &sd),
            ERROR_SUCCESS);
  const bool kept = owner && EqualSid(owner, sid);
  LocalFree(sd);
  if (!kept) GTEST_SKIP() << "this system does not keep an owner that was set";
  EXPECT_EQ(platform::TrustFile(other), platform::FileTrust::kOtherOwner);
}

}  // namespace
#endif

// Both systems.
namespace {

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

TEST(ProgramFiles, AWholeFileReadStopsAtItsLimit) {
  TempDir dir;
  WriteFile(dir / "f", std::string(100, 'x'));
  std::string data;
  EXPECT_EQ(platform::ReadWholeFile(dir / "f", data, 100), platform::ReadOutcome::kRead);
  EXPECT_EQ(data.size(), 100u);
  EXPECT_EQ(platform::ReadWholeFile(dir / "f", data, 99), platform::ReadOutcome::kFailed);
  EXPECT_TRUE(data.empty());
}

}  // namespace
