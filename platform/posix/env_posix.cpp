#include <unistd.h>

#include <cstdlib>

#include "platform/args.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace platform {

std::string GetEnv(const std::string& name) {
  const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
  return v ? v : "";
}

unsigned long CurrentProcessId() { return static_cast<unsigned long>(getpid()); }

OsPath GetEnvPath(const OsPath& name) { return GetEnv(name.Text()); }

std::string RoamingAppDataFolder(bool* unrepresentable) {
  if (unrepresentable) *unrepresentable = false;
  std::string folder = GetEnv("APPDATA");
  if (!folder.empty()) return folder;
  folder = GetEnv("XDG_CONFIG_HOME");
  if (!folder.empty()) return folder;
  folder = GetEnv("HOME");
  return folder.empty() ? folder : folder + "/.config";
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
