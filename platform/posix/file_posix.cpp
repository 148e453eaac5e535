#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/posix/write_all.h"

namespace platform {

OutFile::~OutFile() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {
// Opens never wait (a FIFO without a reader would hold the program for ever) and take
// nothing but a regular file: a FIFO, a device or a socket is refused with ENXIO, the
// code a FIFO without a reader gives. O_NONBLOCK stays: it changes nothing for a regular file.
int OpenRegular(const std::string& path, int flags, int& fd) {
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  struct stat st;
  int code = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENXIO;
  if (code != 0) {
    ::close(fd);
    fd = -1;
  }
  return code;
}
}  // namespace

int OutFile::OpenAppend(const std::string& path) {
  if (fd_ >= 0) Close();
  return OpenRegular(path, O_WRONLY | O_APPEND, fd_);
}

bool OutFile::OpenAppendExisting(const std::string& path, int& code) {
  code = OpenAppend(path);
  return !(code == ENOENT || code == ENOTDIR || code == EISDIR);
}

int OutFile::OpenRewrite(const std::string& path) {
  if (fd_ >= 0) Close();
  return OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, fd_);
}

int OutFile::Write(const char* data, std::size_t size) {
  return fd_ < 0 ? 103 : WriteAll(fd_, data, size);
}

int OutFile::Close() {
  if (fd_ < 0) return 103;  // the runtime's "file not open"
  int rc = ::close(fd_) == 0 ? 0 : errno;
  fd_ = -1;
  return rc;
}

bool OutFile::IsOpen() const { return fd_ >= 0; }

}  // namespace platform
