// A file of the program's own, open: the log, a transfer's local file, a file read whole.
// Every open goes through the OS's one opener, so one rule holds for all of them: a regular
// file only (a FIFO, a device, a socket or a folder is refused at once, without waiting), a
// link followed only when it is safe to follow. Errors are the OS's own numbers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class FileMode {
  kRead,       // an existing file, for reading
  kReadWrite,  // an existing file, for reading and writing; the read-only attribute refuses
               // it, whatever privileges the process has
  kCreate,     // created, or emptied when it exists, for writing
  // The log's: every write goes to the end, and on Windows, while the file is open, others
  // may read it but not write it (a second process's open fails instead of interleaving
  // its lines). In the other modes others may go on reading and writing the file.
  kAppend,   // an existing file
  kRewrite,  // created, or emptied when it exists
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // 0 or the OS's error number; a file already open is closed first.
  int Open(const std::string& path, FileMode mode);
  // Open(path, kAppend) when a file of that name exists (a folder does not count): true,
  // with the code; false when there is none. One step instead of a look-up and an open.
  bool OpenAppendExisting(const std::string& path, int& code);

  // False when the size cannot be read.
  bool Size(std::int64_t& size) const;
  // Bytes read, 0 at the end, -1 on an error.
  long Read(char* data, std::size_t size);
  // All of it, or the OS's error number; 103 (the runtime's "file not open") when closed.
  int Write(const char* data, std::size_t size);
  // 0, the error closing reported, or 103 when nothing was open.
  int Close();
  bool IsOpen() const { return handle_ != kClosed; }

 private:
  // The descriptor or the handle: -1 is neither a descriptor nor a handle an open gives.
  static constexpr std::intptr_t kClosed = -1;
  std::intptr_t handle_ = kClosed;
};

// Whether an open's error says that there is no such file (or no such folder on its way).
bool NoSuchFile(int code);

}  // namespace platform
