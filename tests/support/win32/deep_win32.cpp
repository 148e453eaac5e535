#include <windows.h>

#include <stdexcept>

#include "tests/support/deep.h"

namespace testing_support {

namespace {
// Paths past the classic limit go through the "\\?\" form, which takes them whole.
std::string Long(const std::string& path) {
  char buf[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  std::string full = n > 0 && n < sizeof buf ? std::string(buf, n) : path;
  for (char& c : full)
    if (c == '/') c = '\\';
  return "\\\\?\\" + full;
}

long CountUnder(const std::string& folder) {
  WIN32_FIND_DATAA d;
  HANDLE f = FindFirstFileA((folder + "\\*").c_str(), &d);
  if (f == INVALID_HANDLE_VALUE) return 0;
  long n = 0;
  do {
    std::string name = d.cFileName;
    if (name == "." || name == "..") continue;
    ++n;
    if ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      n += CountUnder(folder + "\\" + name);
  } while (FindNextFileA(f, &d));
  FindClose(f);
  return n;
}
}  // namespace

void MakeDeepTree(const std::string& root, int depth, const std::string& name) {
  std::string path = Long(root);
  for (int i = 0; i < depth; ++i) {
    path += "\\" + name;
    if (!CreateDirectoryA(path.c_str(), nullptr)) throw std::runtime_error("deep tree");
  }
  HANDLE h = CreateFileA((path + "\\f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

long CountEntries(const std::string& root) {
  std::string path = Long(root);
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return -1;
  return CountUnder(path);
}

int OpenDescriptors() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

}  // namespace testing_support
