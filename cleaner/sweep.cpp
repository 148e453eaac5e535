#include "cleaner/slettform.h"
#include "common/folders.h"
#include "common/identity.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/textcase.h"

namespace {
bool NamesTemporaryFolder(const platform::OsPath& candidate, const char* word) {
  const std::string& text = candidate.Text();
  return text.size() > 3 && platform::UpperCase(text).find(word) != std::string::npos;
}
}  // namespace

void TSlettForm::DeleteTemporaryFiles() {
  const std::string delim(1, platform::kPathDelim);
  // The folders as the OS holds them, so a name the code page cannot write is still swept.
  auto sweep = [this](const platform::OsPath& folder) {
    TopFolder = folder.Text();
    Scan(folder);
  };

  platform::OsPath candidate = GetFolder("tmp");
  if (NamesTemporaryFolder(candidate, "TMP")) sweep(candidate);

  candidate = ReadTempFolder() + delim;
  if (NamesTemporaryFolder(candidate, "TEMP")) sweep(candidate);

  candidate = platform::GetEnvPath(std::string("WINDIR")) + (delim + "temp" + delim);
  if (platform::DirectoryExists(candidate)) sweep(candidate);

  // Tested as read, so that an empty value never becomes the lone separator.
  candidate = ReadSpoolFolder();
  if (platform::DirectoryExists(candidate)) {
    if (!candidate.EndsWith(platform::kPathDelim)) candidate += delim;
    sweep(candidate);
  }
}
