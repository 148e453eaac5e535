#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/fs.h"
#include "platform/posix/write_all.h"
#include "platform/wholefile.h"

namespace platform {

namespace {

// A settings file kept as a link is replaced where the link points, so the link stays.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return (errno == ENOENT || errno == ENOTDIR) ? ReadOutcome::kMissing : ReadOutcome::kFailed;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return ReadOutcome::kFailed;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (ok) return ReadOutcome::kRead;
  data.clear();
  return ReadOutcome::kFailed;
}

bool ReplaceFileContents(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  const std::string target = ResolveTarget(path);
  struct stat old;
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && (S_ISDIR(old.st_mode) || !(old.st_mode & S_IWUSR))) return false;

  std::string temp = target + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data.data(), data.size()) == 0;
  if (ok && existed) {
    // Keep the old file's owner and permissions. Only root may give a file away; anyone
    // else already owns what they create, so a failure here changes nothing.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  } else if (ok) {
    mode_t mask = umask(0);
    umask(mask);
    ok = fchmod(fd, 0666 & ~mask) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(ExtractFilePath(target));
  return true;
}

}  // namespace platform
