#include "tests/support/other_user.h"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "tests/support/tempdir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace testing_support {
namespace {

// Asked as that user, so that every folder on the way, ACLs and groups count as they will.
bool UserMay(const std::string& path, int mode, int uid, int gid) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) _exit(BecomeUser(uid, gid) && access(path.c_str(), mode) == 0 ? 0 : 1);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string UserName(int uid) { return "user " + std::to_string(uid); }

// Copies that live as long as the test process, in a folder open to all.
class Copies {
 public:
  std::string Of(const std::string& source, fs::perms mode) {
    struct stat st;
    if (stat(source.c_str(), &st) != 0) throw std::runtime_error("cannot copy " + source);
    // A new file at a path used before is copied afresh.
    const std::string key = source + '\n' + std::to_string(st.st_dev) + ':' +
                            std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
                            std::to_string(st.st_mtim.tv_sec) + '.' +
                            std::to_string(st.st_mtim.tv_nsec);
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    if (!dir_) {
      dir_ = std::make_unique<TempDir>();
      fs::permissions(dir_->path(), fs::perms(0755));
    }
    // A folder per copy keeps the file's name: the program names its log after itself.
    const std::string folder = *dir_ / std::to_string(made_.size());
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms(0755));
    const std::string copy = folder + "/" + fs::path(source).filename().string();
    fs::copy_file(source, copy);
    fs::permissions(copy, mode);
    return made_[key] = copy;
  }

 private:
  std::mutex mutex_;
  std::unique_ptr<TempDir> dir_;
  std::map<std::string, std::string> made_;
};

Copies& TheCopies() {
  static Copies copies;
  return copies;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The sanitizers read their suppression files as the user the program runs as, and die when
// they cannot: each one named goes to a copy. Options are separated as the sanitizers do it.
std::string WithReachableSuppressions(const std::string& options, int uid, int gid,
                                     std::vector<std::string>& copies) {
  static const std::string kKey = "suppressions=";
  static const char kSeparators[] = ": ,\t\n\r";
  std::string out;
  std::size_t pos = 0;
  while (pos <= options.size()) {
    std::size_t end = options.find_first_of(kSeparators, pos);
    if (end == std::string::npos) end = options.size();
    std::string item = options.substr(pos, end - pos);
    if (item.compare(0, kKey.size(), kKey) == 0 && item.size() > kKey.size()) {
      const std::string source = fs::absolute(item.substr(kKey.size())).string();
      const std::string copy = TheCopies().Of(source, fs::perms(0644));
      if (!UserMay(copy, R_OK, uid, gid))
        throw std::runtime_error(UserName(uid) + " cannot read " + copy);
      item = kKey + copy;
      copies.push_back(copy);
    }
    out += item;
    if (end < options.size()) out += options[end];
    pos = end + 1;
  }
  return out;
}

}  // namespace

bool BecomeUser(int uid, int gid) {
  if (setgroups(0, nullptr) != 0) return false;
  if (gid >= 0 && setgid(static_cast<gid_t>(gid)) != 0) return false;
  return uid < 0 || setuid(static_cast<uid_t>(uid)) == 0;
}

std::string WhyNotAsUser(int uid, int gid) {
  if (geteuid() != 0) return "needs root to switch users";
  std::error_code ec;
  const std::string temp = fs::temp_directory_path(ec).string();
  if (ec || !UserMay(temp, X_OK, uid, gid))
    return UserName(uid) + " cannot enter the temporary folder " + temp +
           ", where the test's files would lie (TMPDIR chooses it)";
  return {};
}

ProgramForUser ReachableBy(const std::string& program, int uid, int gid,
                           const std::map<std::string, std::string>& env) {
  ProgramForUser p;
  p.path = TheCopies().Of(program, fs::perms(0755));
  if (!UserMay(p.path, X_OK, uid, gid))
    throw std::runtime_error(UserName(uid) + " cannot run " + p.path + ": " +
                             WhyNotAsUser(uid, gid));
  std::map<std::string, std::string> options;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::size_t eq = entry.find('=');
    if (eq != std::string::npos && EndsWith(entry.substr(0, eq), "SAN_OPTIONS"))
      options[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : env)
    if (EndsWith(name, "SAN_OPTIONS")) options[name] = value;
  for (const auto& [name, value] : options) {
    std::string reachable = WithReachableSuppressions(value, uid, gid, p.files);
    if (reachable != value) p.env[name] = std::move(reachable);
  }
  return p;
}

}  // namespace testing_support
