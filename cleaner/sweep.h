// The temporary folders that a run without one folder empties, in the order they are emptied.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ospath.h"

struct SweepFolder {
  platform::OsPath folder;  // as the OS holds it, ending with the separator
  // Decides on the folder as opened (its resolved path); empty: always taken.
  std::function<bool(const std::string& resolved)> accept;
};

std::vector<SweepFolder> TemporaryFolders();
