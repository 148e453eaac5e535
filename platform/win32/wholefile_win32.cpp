#include "platform/env.h"
#include "platform/fs.h"
#include "platform/savetemp.h"
#include "platform/wholefile.h"
#include "platform/win32/open_win32.h"
#include "platform/win32/win.h"
#include "platform/win32/write_all.h"

namespace platform {

namespace {

// Whether the file may be replaced, with the reason when it may not. A link (a reparse point)
// is not followed: replacing it would put a file in the link's place, and whose target it is
// cannot be told as cheaply as on POSIX.
WriteAccess Access(const std::string& path, DWORD* reason) {
  DWORD why = 0;
  WriteAccess access = WriteAccess::kWritable;
  const DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES) {
    why = GetLastError();
    if (why == ERROR_FILE_NOT_FOUND || why == ERROR_PATH_NOT_FOUND) {
      why = 0;
      access = WriteAccess::kMissing;
    } else {
      access = WriteAccess::kReadOnly;
    }
  } else if (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                     FILE_ATTRIBUTE_REPARSE_POINT)) {
    why = ERROR_ACCESS_DENIED;
    access = WriteAccess::kReadOnly;
  } else {
    // The right to write the file itself, which an in-place write would need; replacing asks
    // only for the folder's.
    HANDLE h;
    const DWORD code = OpenRegularFile(
        path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, h);
    if (code == 0) {
      CloseHandle(h);
    } else if (code == ERROR_ACCESS_DENIED || code == ERROR_BAD_FILE_TYPE) {
      why = code;
      access = WriteAccess::kReadOnly;
    }
  }
  if (reason) *reason = why;
  return access;
}

bool ProcessAlive(unsigned long pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // no right to look: alive
  DWORD code = 0;
  const bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
  CloseHandle(h);
  return alive;
}

// Removes what killed saves of the file left beside it. A save still running elsewhere keeps
// its file open, which also keeps it from being deleted.
void RemoveLeftovers(const std::string& path) {
  const std::string folder = ExtractFilePath(path);
  const std::string name = ExtractFileName(path);
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((path + ".~*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  const unsigned long self = CurrentProcessId();
  do {
    auto pid = SaveTempProcess(found.cFileName, name, true);
    if (!pid || (*pid != self && ProcessAlive(*pid))) continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    DeleteFileA((folder + found.cFileName).c_str());
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

// A new temporary file for the save, open for writing; its name in temp.
HANDLE CreateTemp(const std::string& path, std::string& temp) {
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const std::string pattern = SaveTempTemplate(path, CurrentProcessId());
  const std::size_t at = pattern.rfind("XXXXXX");
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long seed = static_cast<unsigned long long>(counter.QuadPart) ^ GetTickCount64();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = pattern;
    for (std::size_t i = 0; i < 6; ++i) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      temp[at + i] = kChars[(seed >> 33) % (sizeof kChars - 1)];
    }
    HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

// 0, or the error number.
DWORD Replace(const std::string& path, const std::string& data) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  DWORD refused = 0;
  const WriteAccess access = Access(path, &refused);
  if (access == WriteAccess::kReadOnly) return refused;
  const DWORD old = GetFileAttributesA(path.c_str());
  const bool existed = access == WriteAccess::kWritable && old != INVALID_FILE_ATTRIBUTES;

  RemoveLeftovers(path);
  std::string temp;
  HANDLE h = CreateTemp(path, temp);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD err = WriteAll(h, data.data(), data.size());
  if (err == 0 && !FlushFileBuffers(h)) err = GetLastError();
  if (!CloseHandle(h) && err == 0) err = GetLastError();
  // Takes the old file's place in one step; its hidden or archive attributes carry over.
  if (err == 0 && existed) {
    DWORD keep = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesA(temp.c_str(), keep ? keep : FILE_ATTRIBUTE_NORMAL);
  }
  if (err == 0 &&
      !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    err = GetLastError();
  if (err != 0) DeleteFileA(temp.c_str());
  return err;
}

}  // namespace

WriteAccess FileWriteAccess(const std::string& path) {
  return Access(path, nullptr);
}

bool ReplaceFileContents(const std::string& path, const std::string& data, int* error) {
  const DWORD err = Replace(path, data);
  if (error) *error = static_cast<int>(err);
  return err == 0;
}

}  // namespace platform
