/*
 * Opens, reads, writes and closes a local file through one Windows handle kept in handle_. Each
 * FileMode becomes access, sharing and disposition in WayOf, and every open goes through
 * OpenRegularFile, so only disk files are accepted. Open closes any handle already held, stores
 * the new one only on success, and returns 0 or the system's error number. Close resets handle_ to
 * kClosed.
 */
#include "platform/file.h"
#include "platform/fs.h"
#include "platform/win32/open_win32.h"
#include "platform/win32/win.h"
#include "platform/win32/write_all.h"

namespace platform {

namespace {

HANDLE H(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

struct Way {
  DWORD access, share, disposition;
};

// kAppend and kRewrite share reading only, so other programs may read the file but neither write
// nor delete it while it is open; kAppend opens an existing file only.
Way WayOf(FileMode mode) {
  // Other programs may go on reading and writing a transfer's file while it is open.
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  switch (mode) {
    case FileMode::kRead: return {GENERIC_READ, kShareAll, OPEN_EXISTING};
    case FileMode::kReadWrite: return {GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING};
    case FileMode::kCreate: return {GENERIC_WRITE, kShareAll, CREATE_ALWAYS};
    case FileMode::kAppend: return {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
    case FileMode::kRewrite: return {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS};
  }
  // A value outside the enumeration opens read only.
  return {GENERIC_READ, kShareAll, OPEN_EXISTING};
}

}  // namespace

File::~File() {
  if (IsOpen()) CloseHandle(H(handle_));
}

int File::Open(const std::string& path, FileMode mode) {
  if (IsOpen()) Close();
  if (mode == FileMode::kReadWrite) {
    // The system refuses write access to a file with the read-only attribute, to everyone;
    // asked first, so an emulation that maps the attribute to permissions behaves the same.
    const DWORD attr = GetFileAttributesA(path.c_str());
    if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY))
      return ERROR_ACCESS_DENIED;
  }
  const Way way = WayOf(mode);
  HANDLE h;
  if (DWORD code = OpenRegularFile(path, way.access, way.share, way.disposition, h))
    return static_cast<int>(code);
  // The end is sought once, right after opening; if that fails the handle is closed and its error
  // returned, so handle_ is never left holding a file at the wrong position.
  if (mode == FileMode::kAppend) {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(h, zero, nullptr, FILE_END)) {
      const int code = static_cast<int>(GetLastError());
      CloseHandle(h);
      return code;
    }
  }
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return 0;
}

// False leaves code untouched when no file is there; true means Open was tried and code holds its
// 0 or error.
bool File::OpenAppendExisting(const std::string& path, int& code) {
  if (!FileExists(path)) return false;
  code = Open(path, FileMode::kAppend);
  return true;
}

bool File::Size(std::int64_t& size) const {
  LARGE_INTEGER s;
  if (!IsOpen() || !GetFileSizeEx(H(handle_), &s)) return false;
  size = s.QuadPart;
  return true;
}

long File::Read(char* data, std::size_t size) {
  if (!IsOpen()) return -1;
  // One call reads at most 0x40000000 bytes, so a 3 GiB request returns at most 1 GiB and the
  // caller reads again.
  const DWORD want = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD got = 0;
  if (!ReadFile(H(handle_), data, want, &got, nullptr)) return -1;
  return static_cast<long>(got);
}

int File::Write(const char* data, std::size_t size) {
  return IsOpen() ? static_cast<int>(WriteAll(H(handle_), data, size)) : 103;
}

int File::Close() {
  if (!IsOpen()) return 103;  // the runtime's "file not open"
  const int code = CloseHandle(H(handle_)) ? 0 : static_cast<int>(GetLastError());
  handle_ = kClosed;
  return code;
}

// A missing file and a missing folder on its path both count as absent.
bool NoSuchFile(int code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

}  // namespace platform
