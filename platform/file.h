// A plain output file with the OS's own error numbers, for the log's text-file routines.
#pragma once
#include <cstddef>
#include <string>

namespace platform {

class OutFile {
 public:
  OutFile() = default;
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();

  // 0 or the operating system's error number.
  int OpenAppend(const std::string& path);   // the file must exist
  // OpenAppend when a file of that name exists (a folder does not count): true, with the
  // code; false when there is none. One step instead of a look-up and an open per line.
  bool OpenAppendExisting(const std::string& path, int& code);
  int OpenRewrite(const std::string& path);  // created or emptied
  int Write(const char* data, std::size_t size);
  int Close();
  bool IsOpen() const;

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

}  // namespace platform
