/*
 * Starts a child with fork and execv and gathers its standard output and error through pipes until
 * both close or the time limit passes. When a uid is set, ReachableBy first swaps the program for
 * a copy that user can reach and rewrites the sanitizer options to point at copied suppression
 * files. Those files' folders and the program's folder are what EnterThrowAwayRoot mounts
 * read-only when a root is given. The child works in a fixed order: redirect, environment, root,
 * working folder, user, exec. Exit code 125 marks a failed root, 126 a failed working folder or
 * user switch, and 127 a failed exec.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/other_user.h"

namespace testing_support {

#ifdef __linux__
namespace {

// The path below the root; after chroot, root + kMarker is reached as kMarker itself, so one
// constant names the file on both sides.
constexpr char kMarker[] = "/.throwaway-root";

// The text names the folder it was written for, so a marker left in some other folder does not
// match after the change of root.
std::string MarkerText(const std::string& folder) { return "throw-away root " + folder + "\n"; }

// Linux ignores MS_RDONLY on the first bind, so a second, remounting call makes it read-only. The
// statvfs check then confirms the flag on the mount.
bool ReadOnlyBind(const std::string& from, const std::string& to) {
  // Not recursive: whatever is mounted below the folder (a file bound over /etc/hosts) stays out.
  if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
  if (mount(nullptr, to.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return false;
  struct statvfs vfs;
  return statvfs(to.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
}

// In the child, before anything of the program runs. False leaves the child to end at once.
// The program's folder is seen inside, as are the folders of the files it reads beside it.
bool EnterThrowAwayRoot(const std::string& root, const std::string& program,
                        const std::vector<std::string>& files) {
  // Device and inode of the root, taken before chroot, to compare with "/" afterwards.
  struct stat want;
  if (stat(root.c_str(), &want) != 0) return false;
  // Needs privilege; without it the child ends with 125 before anything runs.
  if (unshare(CLONE_NEWNS) != 0) return false;
  // Nothing mounted from here on is seen outside the child's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  std::vector<std::string> folders = {"/usr", "/etc"};
  for (const std::string& file : files) folders.push_back(file);
  folders.push_back(program);
  // From index 2 on, each path is cut at its last slash to its folder:
  // "/tmp/cleaner-test-ab/0/cleaner" becomes "/tmp/cleaner-test-ab/0".
  for (std::size_t i = 2; i < folders.size(); ++i) folders[i].resize(folders[i].rfind('/'));
  for (const std::string& dir : folders) {
    std::string inside = root;
    // Makes each component below root in turn: for "/tmp/a" it makes root + "/tmp", then root +
    // "/tmp/a". Failures, such as a folder already there, are ignored; the bind below fails if one
    // is really missing.
    for (std::size_t at = 1; at <= dir.size(); ++at) {
      if (at < dir.size() && dir[at] != '/') continue;
      inside = root + dir.substr(0, at);
      mkdir(inside.c_str(), 0755);
    }
    // Any failed bind ends the child, so the program never runs with part of its tree absent.
    if (!ReadOnlyBind(dir, inside)) return false;
  }
  // The program's view of its own open folders, as on any running system.
  const std::string proc = root + "/proc";
  mkdir(proc.c_str(), 0555);
  if (mount("proc", proc.c_str(), "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
    return false;
  // chdir after chroot, so the working folder lies inside the new root.
  if (chroot(root.c_str()) != 0 || chdir("/") != 0) return false;
  // The root now is the folder prepared for it, and nothing else.
  struct stat now;
  // The new "/" must be the very folder that was stat'ed before the change.
  if (stat("/", &now) != 0 || now.st_dev != want.st_dev || now.st_ino != want.st_ino) return false;
  char text[4096] = {};
  int fd = open(kMarker, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  // Only a marker holding exactly MarkerText(root) lets the program run; a missing, empty or
  // foreign one ends the child.
  return n > 0 && std::string(text, static_cast<std::size_t>(n)) == MarkerText(root);
}

}  // namespace

std::string PrepareThrowAwayRoot(const std::string& folder) {
  const std::string marker = folder + kMarker;
  // O_EXCL leaves an existing marker as it is, so a folder prepared twice is written once. A short
  // write aborts, since a partial marker would fail every child.
  int fd = open(marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const std::string text = MarkerText(folder);
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) abort();
    close(fd);
  }
  // The system's links to /usr (bin -> usr/bin, ...), as they are.
  for (const char* name : {"bin", "sbin", "lib", "lib32", "lib64", "libx32"}) {
    char to[4096];
    // Only names that are links here are copied, with their target kept as is: "usr/bin" resolves
    // into the mounted /usr after chroot. Real folders and missing names are skipped, and a link
    // already present stays.
    ssize_t n = readlink((std::string("/") + name).c_str(), to, sizeof to - 1);
    if (n > 0) {
      to[n] = '\0';
      symlink(to, (folder + "/" + name).c_str());
    }
  }
  return folder;
}

bool NothingMountedBelow(const std::string& folder) {
  int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string info;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) info.append(buf, static_cast<std::size_t>(n));
  close(fd);
  // The folder must appear as a whole field, followed by a space or a slash, so "/tmp/a" does not
  // match "/tmp/ab". An unreadable mountinfo gives false.
  return info.find(" " + folder + " ") == std::string::npos &&
         info.find(" " + folder + "/") == std::string::npos;
}
#endif

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  ProcessResult result;
  std::vector<std::string> run = argv;
  std::map<std::string, std::string> env = options.env;
  std::vector<std::string> beside;
  // Done in the parent before fork, since ReachableBy may throw and forks helpers of its own.
  if (options.uid >= 0) {
    ProgramForUser program = ReachableBy(argv.at(0), options.uid, options.gid, options.env);
    run[0] = program.path;
    // The rewritten sanitizer options override the caller's values of the same name.
    for (auto& [k, v] : program.env) env[k] = v;
    beside = program.files;
  }
  int out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps the pipe ends out of the program; dup2 onto 1 and 2 makes copies without that
  // flag. On failure exit_code stays -1.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return result;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    // Unset first, then set, so a name in both lists ends up set.
    for (const auto& name : options.unset) unsetenv(name.c_str());
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
#ifdef __linux__
    // The root goes before the user switch, since the mounts and chroot need root.
    if (!options.root.empty() && !EnterThrowAwayRoot(options.root, run[0], beside)) _exit(125);
#endif
    // After chroot, so cwd is read inside the new root.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    if ((options.uid >= 0 || options.gid >= 0) && !BecomeUser(options.uid, options.gid))
      _exit(126);
    std::vector<char*> args;
    for (const auto& a : run) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH: run[0] must be a path.
    execv(args[0], args.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_count = 2;
  char buf[65536];
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // At the deadline the child is killed and any output still in the pipes is left unread.
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP and POLLERR also lead to a read, which then returns 0 or fails and closes that
      // side.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // After a kill or any signal WIFEXITED is false, so exit_code stays -1.
  if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

}  // namespace testing_support
