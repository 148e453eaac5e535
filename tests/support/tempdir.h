// Real temporary folders and small file helpers for the tests.
#pragma once
#include <string>

namespace testing_support {

#ifdef _WIN32
inline constexpr char kSep = '\\';
#else
inline constexpr char kSep = '/';
#endif

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  explicit TempDir(const std::string& base);  // under base instead
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }  // no trailing separator
  std::string operator/(const std::string& rel) const { return path_ + kSep + rel; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);  // empty when missing
bool Exists(const std::string& path);           // lstat: links count too
void MakeDirs(const std::string& path);
// Removes a tree without following links, whatever its permissions.
void RemoveTree(const std::string& path);

}  // namespace testing_support
