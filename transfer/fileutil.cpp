#include "transfer/fileutil.h"

#include "platform/datafile.h"
#include "platform/fs.h"

std::int64_t FileSizeOrZero(const std::string& Path) {
  platform::DataFile file;
  std::int64_t size = 0;
  if (!file.OpenReadWrite(Path) || !file.Size(size)) return 0;
  return file.Close() ? size : 0;
}

std::string SwapExtension(const std::string& Path, const std::string& Extension) {
  std::size_t name = platform::ExtractFilePath(Path).size();
  std::size_t dot = Path.find('.', name);
  if (dot == std::string::npos) return Path + "." + Extension;
  std::string out = Path;
  out.erase(dot + 1, 10);
  return out + Extension;
}
