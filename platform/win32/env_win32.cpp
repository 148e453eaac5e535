#include <vector>

#include "platform/cmdline.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/win32/ansi.h"
#include "platform/win32/win.h"

#include <shlobj.h>

namespace platform {

OsPath GetEnvPath(const OsPath& name) {
  if (name.Empty()) return {};
  std::wstring value(256, L'\0');
  for (;;) {
    DWORD n = GetEnvironmentVariableW(name.Wide().c_str(), value.data(),
                                      static_cast<DWORD>(value.size()));
    if (n == 0) return {};  // not set, or set to the empty text
    if (n < value.size()) {
      value.resize(n);
      return OsPath::FromWide(std::move(value));
    }
    value.assign(n, L'\0');  // n counts the terminating NUL here
  }
}

unsigned long CurrentProcessId() { return GetCurrentProcessId(); }

std::string GetEnv(const std::string& name) { return GetEnvPath(name).Text(); }

std::string EnvUserName() { return GetEnv("USERNAME"); }

namespace {
// A folder APPDATA may name for the program's own files: from a drive or a share (a relative
// one, or "\\x" without its drive, would depend on where the program starts), not a root.
bool UsableHome(const OsPath& folder) {
  if (!IsAbsolutePath(folder)) return false;
  const std::string full = ExpandFileName(folder.Text());
  return full.size() > 3;
}

// The user's own roaming folder as the profile keeps it, for when APPDATA gives none.
OsPath ProfileAppData() {
  wchar_t buf[MAX_PATH + 1] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buf) != S_OK)
    return {};
  return OsPath::FromWide(buf);
}
}  // namespace

std::string RoamingAppDataFolder(bool* unrepresentable) {
  if (unrepresentable) *unrepresentable = false;
  OsPath folder = GetEnvPath(std::string("APPDATA"));
  if (!UsableHome(folder)) folder = ProfileAppData();
  if (!UsableHome(folder)) return {};
  if (Representable(folder.Wide())) return folder.Text();
  // The short form is ASCII where the file system keeps one.
  DWORD size = GetShortPathNameW(folder.Wide().c_str(), nullptr, 0);
  if (size > 0) {
    std::wstring shortened(size, L'\0');
    DWORD n = GetShortPathNameW(folder.Wide().c_str(), shortened.data(), size);
    if (n > 0 && n < size) {
      shortened.resize(n);
      if (Representable(shortened)) return ToAnsi(shortened);
    }
  }
  if (unrepresentable) *unrepresentable = true;
  return folder.Text();
}

void SetCommandLine(int, char**) {
  // The C runtime's argv follows other rules (a backslash before a quote escapes it); the
  // system's own splitting of the wide command line decides. Split as ANSI text, a best-fit
  // character could turn into a quote or a blank and change what the arguments are.
  const wchar_t* line = GetCommandLineW();
  std::vector<OsPath> args;
  for (std::wstring& arg : SplitCommandLine(std::wstring(line ? line : L"")))
    args.push_back(OsPath::FromWide(std::move(arg)));
  SetCommandLine(args);
}

std::string ExePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return ToAnsi(buf);
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace platform
