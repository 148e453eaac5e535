#include "platform/fs.h"

#include <vector>

namespace platform {

namespace {
bool IsDelim(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/';
#else
  return c == kPathDelim;
#endif
}
}  // namespace

bool IsAbsolutePath(const OsPath& path) {
  const std::string& t = path.Text();
#ifdef _WIN32
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (t.size() >= 3 && letter(t[0]) && t[1] == ':' && IsDelim(t[2])) return true;
  return t.size() >= 3 && IsDelim(t[0]) && IsDelim(t[1]);
#else
  return !t.empty() && t[0] == '/';
#endif
}

std::string ExtractFilePath(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    char c = path[i - 1];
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

#ifndef _WIN32
std::string ExpandFileName(const std::string& path) {
  std::string full = (!path.empty() && path[0] == '/') ? path : CurrentDir() + "/" + path;
  // Resolve "." and ".." textually, as the system does, keeping a final separator.
  bool trailing = !full.empty() && full.back() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= full.size()) {
    std::size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    std::string part = full.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty() || trailing) out += "/";
  return out;
}
#endif

}  // namespace platform
