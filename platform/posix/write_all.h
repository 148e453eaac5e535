// Writes a whole buffer, going on after short writes and interrupts.
#pragma once
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace platform {

// 0, or the operating system's error number.
inline int WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace platform
