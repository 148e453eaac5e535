#include "cleaner/sweep.h"

#include "common/folders.h"
#include "common/identity.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/textcase.h"

namespace {
// The test looks at the folder the walk would empty, not at the text that names it: ".."
// and links could make "/TEMP/.." or "/my-temp" (a link) name any folder.
std::function<bool(const std::string&)> NamesTemporaryFolder(const char* word) {
  return [word](const std::string& resolved) {
    return resolved.size() > 3 && platform::UpperCase(resolved).find(word) != std::string::npos;
  };
}
}  // namespace

std::vector<SweepFolder> TemporaryFolders() {
  const std::string delim(1, platform::kPathDelim);
  // The folders as the OS holds them, so a name the code page cannot write is still swept.
  // A folder that does not exist is skipped by the walk without a line.
  std::vector<SweepFolder> folders;
  folders.push_back({GetFolder("tmp"), NamesTemporaryFolder("TMP")});
  folders.push_back({ReadTempFolder() + delim, NamesTemporaryFolder("TEMP")});

  // Unset, empty or relative, WINDIR would name a "temp" folder of the current drive's root
  // or of the current folder, which is nobody's temporary folder.
  const platform::OsPath windir = platform::GetEnvPath(std::string("WINDIR"));
  platform::OsPath candidate = windir + (delim + "temp" + delim);
  if (platform::IsAbsolutePath(windir) && platform::DirectoryExists(candidate))
    folders.push_back({candidate, nullptr});

  // Tested as read, so that an empty value never becomes the lone separator.
  candidate = ReadSpoolFolder();
  if (platform::DirectoryExists(candidate)) {
    if (!candidate.EndsWith(platform::kPathDelim)) candidate += delim;
    folders.push_back({candidate, nullptr});
  }
  return folders;
}
