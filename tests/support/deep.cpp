/*
 * Makes and counts folder trees deeper than a full path can name, by working relative to open
 * folder descriptors instead of building long paths. OpenDescriptors lets tests compare the
 * process's open descriptors before and after a run.
 */
#include "tests/support/deep.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

void MakeDeepTree(const std::string& root, int depth, const std::string& name) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  // Each level is made and opened from the one above it, and the upper level is closed once the
  // next is open. A failed open ends the loop, and the check below then throws.
  for (int i = 0; i < depth && fd >= 0; ++i) {
    if (mkdirat(fd, name.c_str(), 0755) != 0) throw std::runtime_error("mkdirat");
    int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  if (fd < 0) throw std::runtime_error("deep tree");
  int f = openat(fd, "f", O_WRONLY | O_CREAT, 0644);
  if (f >= 0) close(f);
  close(fd);
}

namespace {
// fdopendir takes over the descriptor and closedir closes it. O_NOFOLLOW keeps a subfolder that is
// a link from being opened.
long CountAt(int dirfd_) {
  DIR* d = fdopendir(dirfd_);
  if (!d) return 0;
  long n = 0;
  while (struct dirent* e = readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    ++n;
    if (e->d_type == DT_DIR) {
      int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub >= 0) n += CountAt(sub);
    }
  }
  closedir(d);
  return n;
}
}  // namespace

long CountEntries(const std::string& root) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  return fd < 0 ? -1 : CountAt(fd);
}

int OpenDescriptors() {
  DIR* d = opendir("/proc/self/fd");
  int n = 0;
  while (readdir(d)) ++n;
  closedir(d);
  return n - 3;  // ".", ".." and the listing itself
}

}  // namespace testing_support
