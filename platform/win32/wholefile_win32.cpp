#include "platform/fs.h"
#include "platform/wholefile.h"
#include "platform/win32/win.h"

namespace platform {

ReadOutcome ReadWholeFile(const std::string& path, std::string& data) {
  data.clear();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) ? ReadOutcome::kMissing
                                                                    : ReadOutcome::kFailed;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
      ok = false;
      break;
    }
    if (got == 0) break;
    data.append(buf, got);
  }
  CloseHandle(h);
  if (ok) return ReadOutcome::kRead;
  data.clear();
  return ReadOutcome::kFailed;
}

bool ReplaceFileContents(const std::string& path, const std::string& data) {
  if (path.empty()) return false;
  DWORD old = GetFileAttributesA(path.c_str());
  const bool existed = old != INVALID_FILE_ATTRIBUTES;
  if (existed && (old & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;

  std::string folder = ExtractFilePath(path);
  char temp[MAX_PATH + 16];
  if (!GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "new", 0, temp)) return false;
  HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = h != INVALID_HANDLE_VALUE;
  const char* p = data.data();
  std::size_t left = data.size();
  while (ok && left > 0) {
    DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    ok = WriteFile(h, p, chunk, &written, nullptr) && written > 0;
    p += written;
    left -= written;
  }
  if (h != INVALID_HANDLE_VALUE) {
    ok = ok && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
  }
  // Takes the old file's place in one step; its hidden or archive attributes carry over.
  if (ok && existed) {
    DWORD keep = old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    SetFileAttributesA(temp, keep ? keep : FILE_ATTRIBUTE_NORMAL);
  }
  ok = ok && MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileA(temp);
    return false;
  }
  return true;
}

}  // namespace platform
