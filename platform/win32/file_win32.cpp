#include "platform/file.h"
#include "platform/fs.h"
#include "platform/win32/open_win32.h"
#include "platform/win32/win.h"

namespace platform {

namespace {
HANDLE H(void* h) { return static_cast<HANDLE>(h); }
}  // namespace

OutFile::~OutFile() {
  if (handle_) CloseHandle(H(handle_));
}

// While a line is being written, others may read the file but not write it: a second
// process's open fails with a sharing violation instead of interleaving its lines.
int OutFile::OpenAppend(const std::string& path) {
  if (handle_) Close();
  HANDLE h;
  if (DWORD code = OpenRegularFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                   OPEN_EXISTING, h))
    return static_cast<int>(code);
  LARGE_INTEGER zero{};
  if (!SetFilePointerEx(h, zero, nullptr, FILE_END)) {
    int code = static_cast<int>(GetLastError());
    CloseHandle(h);
    return code;
  }
  handle_ = h;
  return 0;
}

bool OutFile::OpenAppendExisting(const std::string& path, int& code) {
  if (!FileExists(path)) return false;
  code = OpenAppend(path);
  return true;
}

int OutFile::OpenRewrite(const std::string& path) {
  if (handle_) Close();
  HANDLE h;
  if (DWORD code = OpenRegularFile(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, h))
    return static_cast<int>(code);
  handle_ = h;
  return 0;
}

int OutFile::Write(const char* data, std::size_t size) {
  if (!handle_) return 103;
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(H(handle_), data, chunk, &written, nullptr)) return static_cast<int>(GetLastError());
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    size -= written;
  }
  return 0;
}

int OutFile::Close() {
  if (!handle_) return 103;  // the runtime's "file not open"
  int rc = CloseHandle(H(handle_)) ? 0 : static_cast<int>(GetLastError());
  handle_ = nullptr;
  return rc;
}

bool OutFile::IsOpen() const { return handle_ != nullptr; }

}  // namespace platform
