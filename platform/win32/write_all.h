// Writes a whole buffer, going on after short writes; ReadFile and WriteFile move at most a
// DWORD's worth at a time.
#pragma once
#include <cstddef>

#include "platform/win32/win.h"

namespace platform {

// 0, or the system's error number.
inline DWORD WriteAll(HANDLE h, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    size -= written;
  }
  return 0;
}

}  // namespace platform
