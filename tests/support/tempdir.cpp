/*
 * Makes unique folders with mkdtemp and removes them with everything inside on destruction, and
 * offers whole-file read and write helpers.
 */
#include "tests/support/tempdir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testing_support {

TempDir::TempDir() : TempDir(fs::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& base) {
  std::string name = fs::absolute(base).lexically_normal().string();
  // Drops a trailing slash so the template has a single separator: base "/tmp/" gives
  // "/tmp/cleaner-test-XXXXXX".
  if (name.size() > 1 && name.back() == '/') name.pop_back();
  name += "/cleaner-test-XXXXXX";
  // mkdtemp fills in the six X in name's own buffer and makes the folder with mode 0700.
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path_ = name;
}

TempDir::~TempDir() { RemoveTree(path_); }

void WriteFile(const std::string& path, const std::string& content) {
  // Binary so bytes such as CRLF are written as given; trunc replaces any earlier content.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

void RemoveTree(const std::string& path) {
  std::error_code ec;
  // Give back write permission first, so that read-only folders of a test can go.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    // Adding owner_all lets remove_all enter and empty folders a test made read-only; links are
    // not followed, and errors are ignored.
    if (it->is_directory(ec) && !it->is_symlink(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path, ec);
}

}  // namespace testing_support
