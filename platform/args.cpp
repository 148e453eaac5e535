// The argument list behind ParamCount and ParamStr, the same on every OS; only how the command
// line is taken and where the executable lies are the OS's own.
#include "platform/args.h"
#include "platform/env.h"

namespace platform {
namespace {
std::vector<std::string>& Args() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

const std::vector<std::string>& StoredArgs() { return Args(); }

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

}  // namespace platform
