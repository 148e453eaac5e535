/*
 * Puts the built cleaner's path, CLEANER_EXE, before the arguments and runs it through RunProcess.
 */
#include "tests/support/process.h"

namespace testing_support {

ProcessResult RunCleaner(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv{CLEANER_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, options);
}

}  // namespace testing_support
