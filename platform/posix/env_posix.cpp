#include <unistd.h>

#include <cstdlib>

#include "platform/env.h"
#include "platform/fs.h"

namespace platform {
namespace {
std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

std::string GetEnv(const std::string& name) {
  const char* v = name.empty() ? nullptr : std::getenv(name.c_str());
  return v ? v : "";
}

std::string RoamingAppDataFolder() {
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

void SetCommandLine(const std::vector<std::string>& args) {
  auto& stored = Args();
  stored.clear();
  for (std::size_t i = 0; i < args.size(); ++i)
    if (i == 0 || !args[i].empty()) stored.push_back(args[i]);
}

int ParamCount() { return Args().empty() ? 0 : static_cast<int>(Args().size()) - 1; }

std::string ParamStr(int index) {
  if (index == 0) return ExePath();
  if (index < 0 || index >= static_cast<int>(Args().size())) return {};
  return Args()[index];
}

std::string ExePath() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n > 0 && static_cast<std::size_t>(n) < buf.size()) return buf.substr(0, n);
  return Args().empty() ? std::string() : ExpandFileName(Args()[0]);
}

}  // namespace platform
