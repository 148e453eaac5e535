#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/posix/open_posix.h"
#include "platform/posix/write_all.h"

namespace platform {

OutFile::~OutFile() {
  if (fd_ >= 0) ::close(fd_);
}

int OutFile::OpenAppend(const std::string& path) {
  if (fd_ >= 0) Close();
  return OpenRegularFile(path, O_WRONLY | O_APPEND, fd_);
}

bool OutFile::OpenAppendExisting(const std::string& path, int& code) {
  code = OpenAppend(path);
  return !(code == ENOENT || code == ENOTDIR || code == EISDIR);
}

int OutFile::OpenRewrite(const std::string& path) {
  if (fd_ >= 0) Close();
  return OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, fd_);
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
