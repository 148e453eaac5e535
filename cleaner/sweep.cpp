#include "cleaner/slettform.h"
#include "common/folders.h"
#include "common/identity.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/textcase.h"

namespace {
bool NamesTemporaryFolder(const std::string& candidate, const char* word) {
  return candidate.size() > 3 && platform::UpperCase(candidate).find(word) != std::string::npos;
}
}  // namespace

void TSlettForm::DeleteTemporaryFiles() {
  const char delim = platform::kPathDelim;
  auto sweep = [this](const std::string& folder) {
    TopFolder = folder;
    Scan(folder);
  };

  std::string candidate = GetFolder("tmp");
  if (NamesTemporaryFolder(candidate, "TMP")) sweep(candidate);

  candidate = ReadTempFolder() + delim;
  if (NamesTemporaryFolder(candidate, "TEMP")) sweep(candidate);

  candidate = platform::GetEnv("WINDIR") + delim + "temp" + delim;
  if (platform::DirectoryExists(candidate)) sweep(candidate);

  // Tested as read, so that an empty value never becomes the lone separator.
  candidate = ReadSpoolFolder();
  if (platform::DirectoryExists(candidate)) {
    if (candidate.back() != delim) candidate += delim;
    sweep(candidate);
  }
}
