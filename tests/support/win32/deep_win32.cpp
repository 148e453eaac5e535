/*
 * Builds and counts very deep folder trees through wide, long-form paths, and reports the
 * process's handle count.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/support/deep.h"
#include "tests/support/win32/wide.h"

namespace testing_support {

namespace {
// Counts every entry below folder, entering subfolders but not reparse points, so a junction
// counts as one entry. A folder that cannot be listed counts 0.
long CountUnder(const std::wstring& folder) {
  WIN32_FIND_DATAW d;
  HANDLE f = FindFirstFileW((folder + L"\\*").c_str(), &d);
  if (f == INVALID_HANDLE_VALUE) return 0;
  long n = 0;
  do {
    std::wstring name = d.cFileName;
    if (name == L"." || name == L"..") continue;
    ++n;
    if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      n += CountUnder(folder + L"\\" + name);
  } while (FindNextFileW(f, &d));
  FindClose(f);
  return n;
}
}  // namespace

void MakeDeepTree(const std::string& root, int depth, const std::string& name) {
  std::wstring path = LongForm(Wide(root));
  const std::wstring level = Wide(name);
  // One CreateDirectoryW per level; LongForm lets the path grow past MAX_PATH.
  for (int i = 0; i < depth; ++i) {
    path += L"\\" + level;
    if (!CreateDirectoryW(path.c_str(), nullptr)) throw std::runtime_error("deep tree");
  }
  // CREATE_NEW leaves an existing f untouched; a failure here is ignored.
  HANDLE h = CreateFileW((path + L"\\f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

long CountEntries(const std::string& root) {
  std::wstring path = LongForm(Wide(root));
  // -1 tells a missing root apart from an empty one, which counts 0.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return -1;
  return CountUnder(path);
}

int OpenDescriptors() {
  DWORD count = 0;
  // The process's handle count; if the call fails, count stays 0.
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

}  // namespace testing_support
