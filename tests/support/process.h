// Runs a program as a child process, for end-to-end tests of the built executables.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when it did not end normally (signal or time-out)
  bool timed_out = false;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string cwd;                           // empty: the test's own
  std::map<std::string, std::string> env;    // set on top of the test's environment
  std::vector<std::string> unset;            // removed from it
#ifdef _WIN32
  std::map<std::wstring, std::wstring> wide_env;  // set last, for values no code page holds
#endif
  int timeout_seconds = 60;
  int uid = -1, gid = -1;                    // run as this user when set (tests run as root)
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

#ifdef _WIN32
// The arguments as the system's wide command line carries them, any name included.
ProcessResult RunProcessW(const std::vector<std::wstring>& argv, const ProcessOptions& options);
#endif

// The built cleaner with these arguments.
ProcessResult RunCleaner(const std::vector<std::string>& args, const ProcessOptions& options);

}  // namespace testing_support
