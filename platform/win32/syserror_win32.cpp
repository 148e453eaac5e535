#include "platform/syserror.h"

#include <cstdio>

#include "platform/win32/win.h"

namespace platform {

std::string SystemErrorText(int code) {
  char buf[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           static_cast<DWORD>(code), 0, buf, sizeof buf, nullptr);
  std::string text(buf, n);
  // The system's text ends its sentence with a line break, which a log line must not carry.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  if (!text.empty()) return text;
  // A result code (a facility's error, as Schannel and the certificate functions give) is
  // known by its hexadecimal form.
  if (code < 0) {
    char hex[24];
    std::snprintf(hex, sizeof hex, "error 0x%08lX",
                  static_cast<unsigned long>(static_cast<DWORD>(code)));
    return hex;
  }
  return "error " + std::to_string(code);
}

}  // namespace platform
