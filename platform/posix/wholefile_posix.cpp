#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/env.h"
#include "platform/fs.h"
#include "platform/posix/open_posix.h"
#include "platform/posix/write_all.h"
#include "platform/savetemp.h"
#include "platform/wholefile.h"

namespace platform {

namespace {

struct Resolved {
  WriteAccess access = WriteAccess::kReadOnly;
  std::string target;  // the file a save replaces: path, or where its links lead
  int error = 0;       // why it may not be replaced
};

// A settings file kept as a link is replaced where the link points, so the link stays. A link
// is followed only when it and the file it leads to are the process's own, the rule of the
// kernel's protected links: anyone who can write the folder could otherwise point the save at
// any file of the user's and have it overwritten.
Resolved Resolve(const std::string& path) {
  const uid_t me = geteuid();
  std::string target;
  struct stat st;
  const int code = FollowLinks(
      path, target,
      [me](const std::string&, const struct stat& link) { return link.st_uid == me ? 0 : EPERM; },
      &st);
  if (code != 0) return {WriteAccess::kReadOnly, target, code};
  if (st.st_mode == 0) {
    // A link that leads nowhere is not replaced by a file of its own.
    if (target == path) return {WriteAccess::kMissing, target, 0};
    return {WriteAccess::kReadOnly, target, ENOENT};
  }
  const bool linked = target != path;
  if (S_ISDIR(st.st_mode)) return {WriteAccess::kReadOnly, target, EISDIR};
  if (!S_ISREG(st.st_mode)) return {WriteAccess::kReadOnly, target, EINVAL};
  if (linked && st.st_uid != me) return {WriteAccess::kReadOnly, target, EPERM};
  // The read-only attribute holds for root too.
  if (!(st.st_mode & S_IWUSR)) return {WriteAccess::kReadOnly, target, EACCES};
  // Replacing asks only for the folder's right; the file's own right is what an in-place
  // write would need, so a file the user may not write is not replaced either.
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return {WriteAccess::kReadOnly, target, errno};
  return {WriteAccess::kWritable, target, 0};
}

bool ProcessAlive(unsigned long pid) {
  if (pid > static_cast<unsigned long>(INT_MAX)) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes what killed saves of the file at target left beside it. A temporary file of a save
// still running in another process is left alone.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = ExtractFilePath(target);
  const std::string name = ExtractFileName(target);
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return;
  }
  const auto self = CurrentProcessId();
  while (dirent* e = readdir(listing)) {
    auto pid = SaveTempProcess(e->d_name, name, false);
    if (!pid || (*pid != self && ProcessAlive(*pid))) continue;
    struct stat st;
    if (fstatat(dir, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dir, e->d_name, 0);
  }
  closedir(listing);
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// 0, or the error number.
int Replace(const std::string& path, const std::string& data) {
  if (path.empty()) return ENOENT;
  const Resolved file = Resolve(path);
  if (file.access == WriteAccess::kReadOnly) return file.error;
  const std::string& target = file.target;
  struct stat old;
  const bool existed = file.access == WriteAccess::kWritable && stat(target.c_str(), &old) == 0;

  RemoveLeftovers(target);
  std::string temp = SaveTempTemplate(target, CurrentProcessId());
  const int suffix = static_cast<int>(temp.size() - temp.rfind('X') - 1);
  int fd = mkostemps(temp.data(), suffix, O_CLOEXEC);
  if (fd < 0) return errno;
  int err = WriteAll(fd, data.data(), data.size());
  if (err == 0 && existed) {
    // Keep the old file's owner and permissions. Only root may give a file away; anyone
    // else already owns what they create, so a failure here changes nothing.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    if (fchmod(fd, old.st_mode & 07777) != 0) err = errno;
  } else if (err == 0) {
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) err = errno;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return err;
  }
  SyncFolder(ExtractFilePath(target));
  return 0;
}

}  // namespace

WriteAccess FileWriteAccess(const std::string& path) {
  return path.empty() ? WriteAccess::kMissing : Resolve(path).access;
}

bool ReplaceFileContents(const std::string& path, const std::string& data, int* error) {
  const int err = Replace(path, data);
  if (error) *error = err;
  return err == 0;
}

}  // namespace platform
