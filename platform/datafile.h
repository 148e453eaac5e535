// A binary file for transfers and size checks, opened so that other programs may go on
// reading and writing it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class DataFile {
 public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  // Each returns false on failure and leaves the object closed.
  bool OpenRead(const std::string& path);
  // An existing file for reading and writing; a file with the read-only attribute is
  // refused, whatever privileges the process has.
  bool OpenReadWrite(const std::string& path);
  // Created, or emptied when it exists, for writing.
  bool Create(const std::string& path);

  // False when the size cannot be read.
  bool Size(std::int64_t& size) const;
  // Bytes read, 0 at the end, -1 on an error.
  long Read(char* data, std::size_t size);
  bool Write(const char* data, std::size_t size);
  bool Close();  // false when closing reported an error (or nothing was open)
  bool IsOpen() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
