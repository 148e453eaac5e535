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
  // Run as this user when set (tests run as root): a copy of the program that user can reach.
  int uid = -1, gid = -1;
#ifdef __linux__
  // Root only: the child's "/" is this folder (see ThrowAwayRoot), in a mount namespace of its
  // own, so a program that empties "/" empties this folder and nothing else.
  std::string root;
#endif
};

#ifdef __linux__
// A folder that can stand as "/" for a child (ProcessOptions::root). It holds a marker the
// child checks after the change of root before anything runs; the system's /usr and /etc
// (and the folder of the program under test) are mounted into it read-only, a /proc of its
// own too, and its own links bin, lib, ... lead there, so the program runs as usual. Mount points are never
// entered by the walk, and a read-only mount could not be written anyway.
std::string PrepareThrowAwayRoot(const std::string& folder);
// Whether nothing is mounted at or below folder in this process's view, so that removing it
// can only remove what it holds.
bool NothingMountedBelow(const std::string& folder);
#endif

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options);

#ifdef _WIN32
// The arguments as the system's wide command line carries them, any name included.
ProcessResult RunProcessW(const std::vector<std::wstring>& argv, const ProcessOptions& options);
#endif

// The built cleaner with these arguments.
ProcessResult RunCleaner(const std::vector<std::string>& args, const ProcessOptions& options);

}  // namespace testing_support
