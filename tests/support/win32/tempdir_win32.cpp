/*
 * Makes uniquely named temporary folders for tests, removes them with their whole contents, and
 * reads and writes files by ANSI or wide paths. TempDir picks a base, either the system temp
 * folder or a given folder made absolute, and Unique creates a new folder under it; the destructor
 * deletes that tree through RemoveTree. The wide functions pass each path through LongForm, and
 * the ANSI ones convert with Wide first.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/win32/ansi.h"
#include "tests/support/tempdir.h"
#include "tests/support/win32/wide.h"

namespace testing_support {

namespace {
// Builds names such as base\cleaner-test-1234-56789-1 from the process id, the tick count and a
// static counter. Only "already exists" moves on to the next attempt; any other error, or 1000
// collisions, throws.
std::string Unique(const std::string& base) {
  static unsigned counter = 0;
  std::string folder = base;
  // A separator is added only when the base lacks one; an empty base gives a name relative to the
  // current folder.
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = folder + "cleaner-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount()) + "-" + std::to_string(++counter);
    if (CreateDirectoryA(name.c_str(), nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary folder under " + base);
}

std::string FullPath(const std::string& path) {
  char buf[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  // If the call fails or the buffer is too small, the path is returned unchanged.
  return n > 0 && n < sizeof buf ? std::string(buf, n) : path;
}

// Attributes are reset first so that read-only entries can be deleted. A missing path returns
// quietly, and every failure is ignored.
void RemoveTreeW(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(path.c_str(), a & FILE_ATTRIBUTE_DIRECTORY ? FILE_ATTRIBUTE_DIRECTORY
                                                                : FILE_ATTRIBUTE_NORMAL);
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileW(path.c_str());
    return;
  }
  // A link to a folder goes as a link; what it points to is left alone.
  if (!(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW d;
    HANDLE f = FindFirstFileW((path + L"\\*").c_str(), &d);
    if (f != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = d.cFileName;
        if (name != L"." && name != L"..") RemoveTreeW(path + L"\\" + name);
      } while (FindNextFileW(f, &d));
      FindClose(f);
    }
  }
  // This succeeds only once the contents are gone.
  RemoveDirectoryW(path.c_str());
}
}  // namespace

std::wstring LongForm(const std::wstring& path) { return platform::LongPath(path); }

std::wstring Wide(const std::string& ansi) { return platform::FromAnsi(ansi); }

TempDir::TempDir() {
  char buf[MAX_PATH + 1];
  DWORD n = GetTempPathA(sizeof buf, buf);
  // GetTempPathA returns the size it needs when the buffer is too small, so n < sizeof buf catches
  // that case; any failure falls back to ".".
  path_ = Unique(n > 0 && n < sizeof buf ? std::string(buf, n) : std::string("."));
}

TempDir::TempDir(const std::string& base) { path_ = Unique(FullPath(base)); }

TempDir::~TempDir() { RemoveTree(path_); }

void WriteFileW(const std::wstring& path, const std::string& content) {
  HANDLE h = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write a file");
  DWORD written = 0;
  // Empty content skips WriteFile, and written stays 0 to match. CREATE_ALWAYS has already emptied
  // or created the file.
  BOOL ok = content.empty() ||
            ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(h);
  // The handle is closed before the check so that the throw cannot leak it; a short write counts
  // as a failure.
  if (!ok || written != content.size()) throw std::runtime_error("cannot write a file");
}

void WriteFile(const std::string& path, const std::string& content) {
  WriteFileW(Wide(path), content);
}

std::string ReadFileW(const std::wstring& path) {
  HANDLE h = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing or unreadable file reads as empty, the same as an empty file.
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string data;
  char buf[65536];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) data.append(buf, got);
  CloseHandle(h);
  return data;
}

std::string ReadFile(const std::string& path) { return ReadFileW(Wide(path)); }

bool ExistsW(const std::wstring& path) {
  return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Exists(const std::string& path) { return ExistsW(Wide(path)); }

void MakeDirW(const std::wstring& path) {
  if (!CreateDirectoryW(LongForm(path).c_str(), nullptr))
    throw std::runtime_error("cannot make a folder");
}

// Creates each prefix that ends at a separator, then the whole path, ignoring errors so that
// existing levels pass. For "C:\a\b", "C:" is skipped, then "C:\a" and "C:\a\b" are created.
// Success rests only on the final check.
void MakeDirs(const std::string& path) {
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (part.empty() || (part.size() == 2 && part[1] == ':')) continue;
      CreateDirectoryA(part.c_str(), nullptr);
    }
  }
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
    throw std::runtime_error("cannot make " + path);
}

void RemoveTree(const std::string& path) { RemoveTreeW(LongForm(Wide(path))); }

}  // namespace testing_support
