#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/args.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace platform {

std::string GetEnv(const std::string& name) {
  const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
  return v ? v : "";
}

std::string EnvUserName() {
  std::string user = GetEnv("USERNAME");
  return user.empty() ? GetEnv("USER") : user;
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

OsPath GetEnvPath(const OsPath& name) { return GetEnv(name.Text()); }

namespace {
// A folder a variable may name for the program's own files: absolute (a relative one would
// depend on where the program happens to start, as the XDG rules say) and not the root.
bool UsableHome(const std::string& folder) {
  return !folder.empty() && folder[0] == '/' && ExpandFileName(folder) != "/";
}

// The home the system keeps for the user, for when the environment gives none.
std::string PasswordHome() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
  struct passwd pw;
  struct passwd* found = nullptr;
  while (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == ERANGE)
    buf.resize(buf.size() * 2);
  return found && found->pw_dir ? found->pw_dir : "";
}
}  // namespace

std::string RoamingAppDataFolder(bool* unrepresentable) {
  if (unrepresentable) *unrepresentable = false;
  for (const char* name : {"APPDATA", "XDG_CONFIG_HOME"}) {
    std::string folder = GetEnv(name);
    if (UsableHome(folder)) return folder;
  }
  for (std::string home : {GetEnv("HOME"), PasswordHome()})
    if (UsableHome(home)) return home + "/.config";
  return {};
}

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  SetCommandLine(args);
}

std::string ExePath() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n > 0 && static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, n);
  return StoredArgs().empty() ? std::string() : ExpandFileName(StoredArgs()[0].Text());
}

}  // namespace platform
