#include "platform/posix/open_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/fs.h"

namespace platform {

namespace {

// The kernel's own limit on links followed in one look-up.
constexpr int kMaxLinks = 40;

bool SafeLink(const std::string& link, const struct stat& st) {
  if (st.st_uid == geteuid()) return true;
  const std::string folder = ExtractFilePath(link);
  struct stat dir;
  if (stat(folder.empty() ? "." : folder.c_str(), &dir) != 0) return false;
  return !(dir.st_mode & (S_IWGRP | S_IWOTH)) || dir.st_uid == st.st_uid;
}

int RefuseSpecial(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return EISDIR;
  return S_ISREG(st.st_mode) ? 0 : ENXIO;
}

}  // namespace

int FollowSafeLinks(const std::string& path, std::string& target, struct stat* last) {
  return FollowLinks(
      path, target,
      [](const std::string& link, const struct stat& st) { return SafeLink(link, st) ? 0 : EACCES; },
      last);
}

int FollowLinks(const std::string& path, std::string& target,
                const std::function<int(const std::string& link, const struct stat& st)>& check,
                struct stat* last) {
  target = path;
  for (int links = 0;; ++links) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0) {
      if (last) last->st_mode = 0;
      return (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (last) *last = st;
      return 0;
    }
    if (int code = check(target, st)) return code;
    if (links == kMaxLinks) return ELOOP;
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    ssize_t n = readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == to.size()) return ENAMETOOLONG;
    to.resize(static_cast<std::size_t>(n));
    target = to.starts_with('/') ? to : ExtractFilePath(target) + to;
  }
}

int OpenRegularFile(const std::string& path, int flags, int& fd) {
  fd = -1;
  if (path.empty()) return ENOENT;
  // The open never waits and never follows a final link; what it opened is then checked.
  // Only a final link sends the look-up through the link rule, and a link swapped in between
  // that look-up and the open makes the open fail again, so the look-up is made anew.
  const int open_flags = flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  std::string target = path;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (attempt > 0) {
      struct stat st;
      if (int code = FollowSafeLinks(path, target, &st)) return code;
      if (st.st_mode != 0) {
        if (int code = RefuseSpecial(st)) return code;
      }
    }
    do fd = ::open(target.c_str(), open_flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == ELOOP) continue;
      return errno;
    }
    struct stat st;
    int code = fstat(fd, &st) != 0 ? errno : RefuseSpecial(st);
    // Reads of a regular file wait as usual (F_SETFL takes the status flags of `flags`, which
    // hold no O_NONBLOCK). A write that would wait makes its descriptor wait then (WriteAll),
    // which spares every log line a call here.
    if (code == 0 && (flags & O_ACCMODE) != O_WRONLY && fcntl(fd, F_SETFL, flags) != 0)
      code = errno;
    if (code == 0) return 0;
    ::close(fd);
    fd = -1;
    return code;
  }
  return ELOOP;
}

}  // namespace platform
