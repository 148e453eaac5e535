// The stored command line, for the OS files that implement the rest of env.h.
#pragma once
#include <string>
#include <vector>

#include "platform/ospath.h"

namespace platform {

// As SetCommandLine kept them: the program as given first, then the non-empty arguments.
const std::vector<OsPath>& StoredArgs();

}  // namespace platform
