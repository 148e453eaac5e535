// Running things as another, unprivileged user. The tests run as root from a build folder that
// may lie where only root can enter (a home of mode 0700, a folder made by mktemp -d), so what
// the other user runs is copied to a temporary folder open to all first.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr int kNobody = 65534;  // user and group

// Drops root's supplementary groups, then takes gid and uid (-1: keep). For a child process.
bool BecomeUser(int uid, int gid);

// Empty when a test can act as uid here: it runs as root, and uid can enter the temporary
// folder where the test's files and the copies lie. Otherwise why not, for the skip line.
std::string WhyNotAsUser(int uid, int gid);

// What uid/gid runs in place of program: a copy that user can reach, with the environment that
// makes the copy work (the sanitizers' suppression files copied beside it). `env` is what the
// caller sets on top of its own environment. Throws when the copy cannot be made reachable.
struct ProgramForUser {
  std::string path;
  std::map<std::string, std::string> env;
  std::vector<std::string> files;  // the other copies it reads (the suppression files)
};
ProgramForUser ReachableBy(const std::string& program, int uid, int gid,
                           const std::map<std::string, std::string>& env);

}  // namespace testing_support
