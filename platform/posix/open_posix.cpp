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
  // A link swapped in between the look-up and the open makes the open fail (O_NOFOLLOW);
  // the look-up is then made again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string target;
    struct stat st;
    if (int code = FollowSafeLinks(path, target, &st)) return code;
    if (st.st_mode != 0) {
      if (int code = RefuseSpecial(st)) return code;
    }
    do fd = ::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == ELOOP) continue;
      return errno;
    }
    int code = fstat(fd, &st) != 0 ? errno : RefuseSpecial(st);
    if (code == 0) {
      // Reads and writes of a regular file wait as usual.
      const int fl = fcntl(fd, F_GETFL);
      if (fl != -1) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
      return 0;
    }
    ::close(fd);
    fd = -1;
    return code;
  }
  return ELOOP;
}

}  // namespace platform
