/*
 * Implements DataFile on a POSIX descriptor in fd_: each open closes any previous descriptor first
 * and goes through OpenRegularFile, so only regular files reached through safe links are opened.
 * Failures show only as false or -1, without the error number.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/datafile.h"
#include "platform/posix/open_posix.h"
#include "platform/posix/write_all.h"

namespace platform {
namespace {
int OpenFd(const std::string& path, int flags) {
  int fd;
  return OpenRegularFile(path, flags, fd) == 0 ? fd : -1;
}
}  // namespace

DataFile::~DataFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool DataFile::OpenRead(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = OpenFd(path, O_RDONLY);
  return fd_ >= 0;
}

bool DataFile::OpenReadWrite(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = OpenFd(path, O_RDWR);
  // The read-only attribute is the owner's missing write bit; root would open it anyway.
  struct stat st;
  // A file whose owner lacks the write bit is closed again, so the open fails even for root; a
  // failing fstat closes it too.
  if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !(st.st_mode & S_IWUSR))) Close();
  return fd_ >= 0;
}

bool DataFile::Create(const std::string& path) {
  if (fd_ >= 0) Close();
  fd_ = OpenFd(path, O_WRONLY | O_CREAT | O_TRUNC);
  return fd_ >= 0;
}

bool DataFile::Size(std::int64_t& size) const {
  struct stat st;
  if (fd_ < 0 || fstat(fd_, &st) != 0) return false;
  size = st.st_size;
  return true;
}

long DataFile::Read(char* data, std::size_t size) {
  if (fd_ < 0) return -1;
  ssize_t n;
  // A read interrupted by a signal is retried; otherwise the result is the byte count, 0 at end of
  // file, or -1.
  do n = ::read(fd_, data, size);
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

bool DataFile::Write(const char* data, std::size_t size) {
  return fd_ >= 0 && WriteAll(fd_, data, size) == 0;
}

bool DataFile::Close() {
  if (fd_ < 0) return false;
  bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

bool DataFile::IsOpen() const { return fd_ >= 0; }

}  // namespace platform
