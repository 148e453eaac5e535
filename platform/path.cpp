/*
 * Splits path text at its last separator (or, on Windows, a drive colon) and swaps separators, all
 * by text alone without asking the file system.
 */
#include "platform/fs.h"

namespace platform {

namespace {
// Windows takes "/" for a separator too.
bool IsDelim(char c) { return c == kPathDelim || (kPathDelim == '\\' && c == '/'); }
}  // namespace

std::string ExtractFilePath(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
    // The separator stays with the folder: "a/b/c" gives "a/b/", so ExtractFileName's substr
    // yields "c"; a path without one gives an empty folder and the whole text as its name.
    if (IsDelim(c) || (kPathDelim == '\\' && c == ':')) return path.substr(0, i);
  }
  return {};
}

std::string ExtractFileName(const std::string& path) {
  return path.substr(ExtractFilePath(path).size());
}

std::string IncludeTrailingDelim(const std::string& path) {
  if (!path.empty() && path.back() == kPathDelim) return path;
  return path + kPathDelim;
}

std::string NativePath(const std::string& text) {
  std::string out = text;
  if (kPathDelim != '\\') {
    for (char& c : out)
      if (c == '\\') c = kPathDelim;
  }
  return out;
}

}  // namespace platform
