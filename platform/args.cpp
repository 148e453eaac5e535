// The argument list behind ParamCount and ParamStr, the same on every OS; only how the command
// line is taken and where the executable lies are the OS's own.
#include "platform/args.h"
#include "platform/env.h"

namespace platform {
namespace {
std::vector<OsPath>& Args() {
  static std::vector<OsPath> args;
  return args;
}
}  // namespace

const std::vector<OsPath>& StoredArgs() { return Args(); }

void SetCommandLine(const std::vector<OsPath>& args) {
  auto& stored = Args();
  stored.clear();
  for (std::size_t i = 0; i < args.size(); ++i)
    if (i == 0 || !args[i].Empty()) stored.push_back(args[i]);
}

void SetCommandLine(const std::vector<std::string>& args) {
  SetCommandLine(std::vector<OsPath>(args.begin(), args.end()));
}

int ParamCount() { return Args().empty() ? 0 : static_cast<int>(Args().size()) - 1; }

std::string ParamStr(int index) {
  if (index == 0) return ExePath();
  return ParamPath(index).Text();
}

OsPath ParamPath(int index) {
  if (index < 0 || index >= static_cast<int>(Args().size())) return {};
  return Args()[index];
}

}  // namespace platform
