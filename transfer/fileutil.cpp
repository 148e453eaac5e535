/*
 * Local file helpers: a file's size, and a sibling path that carries another extension.
 */
#include "transfer/fileutil.h"

#include "platform/file.h"
#include "platform/fs.h"

std::int64_t LocalFileSize(const std::string& Path) {
  platform::File file;
  std::int64_t size = 0;
  if (file.Open(Path, platform::FileMode::kReadWrite) != 0 || !file.Size(size)) return -1;
  return file.Close() == 0 ? size : -1;
}

std::string SwapExtension(const std::string& Path, const std::string& Extension) {
  std::size_t name = platform::ExtractFilePath(Path).size();
  std::size_t dot = Path.find('.', name);
  if (dot == std::string::npos) return Path + "." + Extension;
  std::string out = Path;
  // The dot is kept and up to ten characters after it are dropped, so "a.b.txt" with "tmp" becomes
  // "a.tmp".
  out.erase(dot + 1, 10);
  return out + Extension;
}
