#include <vector>

#include "platform/cmdline.h"
#include "platform/env.h"
#include "platform/win32/win.h"

namespace platform {

std::string GetEnv(const std::string& name) {
  if (name.empty()) return {};
  std::string value(256, '\0');
  for (;;) {
    SetLastError(0);
    DWORD n = GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return {};  // not set, or set to the empty text
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.assign(n, '\0');  // n counts the terminating NUL here
  }
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

std::string RoamingAppDataFolder() { return GetEnv("APPDATA"); }

void SetCommandLine(int, char**) {
  // The C runtime's argv follows other rules (a backslash before a quote escapes it); the
  // system's own splitting of the raw command line decides.
  const char* line = GetCommandLineA();
  SetCommandLine(SplitCommandLine(line ? line : ""));
}

std::string ExePath() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace platform
