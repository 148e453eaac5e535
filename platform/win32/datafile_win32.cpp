#include "platform/datafile.h"
#include "platform/win32/open_win32.h"
#include "platform/win32/win.h"

namespace platform {
namespace {
HANDLE H(void* h) { return static_cast<HANDLE>(h); }

// Other programs may go on reading and writing the file while a transfer has it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

void* Open(const std::string& path, DWORD access, DWORD disposition) {
  HANDLE h;
  return OpenRegularFile(path, access, kShareAll, disposition, h) == 0 ? h : nullptr;
}
}  // namespace

DataFile::~DataFile() {
  if (handle_) CloseHandle(H(handle_));
}

bool DataFile::OpenRead(const std::string& path) {
  if (handle_) Close();
  handle_ = Open(path, GENERIC_READ, OPEN_EXISTING);
  return handle_ != nullptr;
}

bool DataFile::OpenReadWrite(const std::string& path) {
  if (handle_) Close();
  // The system refuses write access to a file with the read-only attribute, to everyone;
  // asked first, so an emulation that maps the attribute to permissions behaves the same.
  DWORD attr = GetFileAttributesA(path.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY)) return false;
  handle_ = Open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  return handle_ != nullptr;
}

bool DataFile::Create(const std::string& path) {
  if (handle_) Close();
  handle_ = Open(path, GENERIC_WRITE, CREATE_ALWAYS);
  return handle_ != nullptr;
}

bool DataFile::Size(std::int64_t& size) const {
  LARGE_INTEGER s;
  if (!handle_ || !GetFileSizeEx(H(handle_), &s)) return false;
  size = s.QuadPart;
  return true;
}

long DataFile::Read(char* data, std::size_t size) {
  if (!handle_) return -1;
  DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(H(handle_), data, want, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

bool DataFile::Write(const char* data, std::size_t size) {
  if (!handle_) return false;
  while (size > 0) {
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(H(handle_), data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

bool DataFile::Close() {
  if (!handle_) return false;
  bool ok = CloseHandle(H(handle_)) != 0;
  handle_ = nullptr;
  return ok;
}

bool DataFile::IsOpen() const { return handle_ != nullptr; }

}  // namespace platform
