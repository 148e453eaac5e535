/*
 * Implements File on a POSIX descriptor in handle_, mapping each FileMode to open flags and
 * opening through OpenRegularFile. Calls give 0 or the error number, with 103 for a file that is
 * not open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/posix/open_posix.h"
#include "platform/posix/write_all.h"

namespace platform {

namespace {
int Flags(FileMode mode) {
  switch (mode) {
    case FileMode::kRead: return O_RDONLY;
    case FileMode::kReadWrite: return O_RDWR;
    case FileMode::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
    case FileMode::kAppend: return O_WRONLY | O_APPEND;
    // Like kCreate it creates and truncates, but every write lands at the end.
    case FileMode::kRewrite: return O_WRONLY | O_CREAT | O_TRUNC | O_APPEND;
  }
  return O_RDONLY;
}
}  // namespace

File::~File() {
  if (IsOpen()) ::close(static_cast<int>(handle_));
}

int File::Open(const std::string& path, FileMode mode) {
  if (IsOpen()) Close();
  int fd;
  if (int code = OpenRegularFile(path, Flags(mode), fd)) return code;
  if (mode == FileMode::kReadWrite) {
    // The read-only attribute is the owner's missing write bit; root would open it anyway.
    struct stat st;
    // A missing owner write bit gives EACCES and a failing fstat its errno; either way the
    // descriptor is closed and handle_ stays unchanged.
    const int code = fstat(fd, &st) != 0 ? errno : (st.st_mode & S_IWUSR) ? 0 : EACCES;
    if (code != 0) {
      ::close(fd);
      return code;
    }
  }
  handle_ = fd;
  return 0;
}

bool File::OpenAppendExisting(const std::string& path, int& code) {
  code = Open(path, FileMode::kAppend);
  // False only when the file, a folder on its path, or the file as a non-folder is missing; other
  // errors such as EACCES still give true, with code set.
  return !(NoSuchFile(code) || code == EISDIR);
}

bool File::Size(std::int64_t& size) const {
  struct stat st;
  if (!IsOpen() || fstat(static_cast<int>(handle_), &st) != 0) return false;
  size = st.st_size;
  return true;
}

long File::Read(char* data, std::size_t size) {
  if (!IsOpen()) return -1;
  ssize_t n;
  do n = ::read(static_cast<int>(handle_), data, size);
  while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

int File::Write(const char* data, std::size_t size) {
  return IsOpen() ? WriteAll(static_cast<int>(handle_), data, size) : 103;
}

int File::Close() {
  if (!IsOpen()) return 103;  // the runtime's "file not open"
  const int code = ::close(static_cast<int>(handle_)) == 0 ? 0 : errno;
  handle_ = kClosed;
  return code;
}

bool NoSuchFile(int code) { return code == ENOENT || code == ENOTDIR; }

}  // namespace platform
