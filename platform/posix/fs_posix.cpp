/*
 * Answers file-system questions and makes changes on POSIX by path text: existence, a
 * case-insensitive name search, creating and removing folders and files, renaming without
 * replacing, attribute flags read from mode bits, and textual path expansion. The functions share
 * no state, and the OsPath overloads pass Text() on.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/ascii.h"
#include "platform/fs.h"

namespace platform {

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool DirectoryExists(const OsPath& path) { return DirectoryExists(path.Text()); }

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string FindFileName(const std::string& folder, const std::string& name) {
  const std::string dir = IncludeTrailingDelim(folder);
  // An exact match wins outright; otherwise the listing is searched for files equal under ASCII
  // case folding, keeping the byte-wise smallest, so of "Readme" and "README" the latter is given.
  // Empty when none is a file.
  if (FileExists(dir + name)) return name;
  std::string best;
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (!listing) return best;
  while (dirent* e = readdir(listing)) {
    const std::string entry = e->d_name;
    // Names of another length, or not smaller than the best so far, are skipped before the
    // costlier comparisons.
    if (entry.size() != name.size() || (!best.empty() && entry >= best)) continue;
    if (!SameAsciiFolded(entry, name)) continue;
    if (FileExists(dir + entry)) best = entry;
  }
  closedir(listing);
  return best;
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::string dir = path;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (DirectoryExists(dir)) return true;
  std::string parent = ExtractFilePath(dir);
  if (!parent.empty() && parent != dir && parent != "/" && !ForceDirectories(parent)) return false;
  // A mkdir that failed because the folder appeared meanwhile still counts as success.
  return mkdir(dir.c_str(), 0777) == 0 || DirectoryExists(dir);
}

int CreateDir(const std::string& path) { return mkdir(path.c_str(), 0777) == 0 ? 0 : errno; }

bool RemoveDir(const std::string& path) { return rmdir(path.c_str()) == 0; }
bool RemoveDir(const OsPath& path) { return RemoveDir(path.Text()); }

bool DeleteFile(const std::string& path) {
  struct stat st;
  // lstat, so a link to a folder is itself unlinked while a real folder is refused.
  if (lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // link + unlink refuses an existing target atomically; rename() would replace it.
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return false;
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
  if (errno == EEXIST) return false;
  // link failed otherwise; an existing target still forbids rename, which would replace it.
  if (lstat(to.c_str(), &st) == 0) return false;
  return rename(from.c_str(), to.c_str()) == 0;  // link-less file systems
}

bool GetAttributes(const std::string& path, std::uint32_t& attr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= faDirectory;
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  std::string name = ExtractFileName(path);
  if (!name.empty() && name[0] == '.') attr |= faHidden;
  return true;
}

bool SetAttributes(const std::string& path, std::uint32_t attr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
  mode_t mode = st.st_mode & 07777;
  // Read-only clears every write bit, but clearing it restores only the owner's: 0664 becomes
  // 0444, then 0644.
  mode = (attr & faReadOnly) ? (mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return chmod(path.c_str(), mode) == 0;
}

std::string CurrentDir() {
  std::string buf(PATH_MAX, '\0');
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // Any failure but a too-small buffer falls back to ".".
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

bool IsAbsolutePath(const OsPath& path) {
  const std::string& t = path.Text();
  return !t.empty() && t[0] == '/';
}

std::string ExpandFileName(const std::string& path) {
  std::string full = (!path.empty() && path[0] == '/') ? path : CurrentDir() + "/" + path;
  // Resolve "." and ".." textually, as the system does, keeping a final separator.
  bool trailing = !full.empty() && full.back() == '/';
  std::vector<std::string> parts;
  std::size_t start = 0;
  // "<=" visits the part after a final "/"; ".." above the root is dropped, so "/a/../../b" gives
  // "/b".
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
  // No parts left means the root, "/".
  if (out.empty() || trailing) out += "/";
  return out;
}

}  // namespace platform
