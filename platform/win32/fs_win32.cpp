/*
 * File-system queries and changes for ANSI paths, with OsPath overloads that go through the wide
 * functions and LongPath. Attributes backs the existence tests and GetAttributes. ForceDirectories
 * builds a chain of folders by recursing on each parent before creating the child. CurrentDir and
 * ExpandFileName work on wide text and convert the result with ToAnsi.
 */
#include "platform/fs.h"
#include "platform/win32/ansi.h"
#include "platform/win32/win.h"

namespace platform {

namespace {
// An empty path yields INVALID_FILE_ATTRIBUTES without asking the system, so DirectoryExists,
// FileExists and GetAttributes all report false for "".
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
}
}  // namespace

bool DirectoryExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const OsPath& path) {
  if (path.Empty()) return false;
  DWORD a = GetFileAttributesW(LongPath(path.Wide()).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// True for any existing entry that is not a folder.
bool FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file system finds a name whatever its case.
std::string FindFileName(const std::string& folder, const std::string& name) {
  return FileExists(IncludeTrailingDelim(folder) + name) ? name : std::string();
}

// Trailing separators are stripped first, keeping at least one character, so "C:\a\b\" is tested
// and created as "C:\a\b".
bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string dir = path;
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  // "C:" is the drive itself: it is there or it is not.
  if (dir.size() == 2 && dir[1] == ':') return DirectoryExists(dir + "\\");
  if (DirectoryExists(dir)) return true;
  std::string parent = ExtractFilePath(dir);
  // The parent != dir test keeps a path that is its own parent from recursing forever.
  if (!parent.empty() && parent != dir && !ForceDirectories(parent)) return false;
  // A failed create still succeeds when the folder exists by then, as when another process made it
  // in between.
  return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

// Returns 0 on success, else the system's error number.
int CreateDir(const std::string& path) {
  return CreateDirectoryA(path.c_str(), nullptr) ? 0 : static_cast<int>(GetLastError());
}

bool RemoveDir(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }
bool RemoveDir(const OsPath& path) {
  return !path.Empty() && RemoveDirectoryW(LongPath(path.Wide()).c_str()) != 0;
}

bool DeleteFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

// MoveFileA never replaces an existing target.
bool RenameFile(const std::string& from, const std::string& to) {
  return MoveFileA(from.c_str(), to.c_str()) != 0;
}

bool GetAttributes(const std::string& path, std::uint32_t& attr) {
  DWORD a = Attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  attr = a;
  return true;
}

// An attr of 0 is passed as FILE_ATTRIBUTE_NORMAL, clearing every settable attribute.
bool SetAttributes(const std::string& path, std::uint32_t attr) {
  return SetFileAttributesA(path.c_str(), attr == 0 ? FILE_ATTRIBUTE_NORMAL : attr) != 0;
}

// Both read the current folder, which may lie under a name the code page cannot write: its
// text gets "?" there, never a best-fit look-alike that could name another folder.
std::string CurrentDir() {
  // Asked with no buffer, the system gives the size including the terminating NUL.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return ".";
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  // The second call returns the length without the NUL; if the folder changed to a longer one in
  // between, n is not below the size and the text becomes empty.
  buf.resize(n < buf.size() ? n : 0);
  return ToAnsi(buf);
}

// "C:x" (relative to that drive's current folder) and "\x" are not absolute; "\\server\x" and
// "//x" are.
bool IsAbsolutePath(const OsPath& path) {
  const std::string& t = path.Text();
  auto delim = [](char c) { return c == '\\' || c == '/'; };
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  // "C:\x", or a share "\\server\x".
  if (t.size() >= 3 && letter(t[0]) && t[1] == ':' && delim(t[2])) return true;
  return t.size() >= 3 && delim(t[0]) && delim(t[1]);
}

std::string ExpandFileName(const std::string& path) {
  if (path.empty()) return CurrentDir();
  const std::wstring wide = FromAnsi(path);
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return path;
  std::wstring buf(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, buf.data(), nullptr);
  // n at or above the buffer size means the full path grew between the two calls; the input is
  // then returned unchanged.
  if (n == 0 || n >= buf.size()) return path;
  buf.resize(n);
  return ToAnsi(buf);
}

}  // namespace platform
