// Whether a file that lies where the user did not put it may steer the program.
#pragma once
#include <string>

namespace platform {

enum class FileTrust {
  kTrusted,
  kNoRegularFile,   // a folder, a FIFO, a device, ... or missing
  kOtherOwner,      // owned by someone but the user and the system's administrators
  kOthersMayWrite,  // (POSIX) group or others may write it
  kOtherUsersLink,  // reached through a link owned by someone but the user or the system
};

// A file is trusted when it is a regular file owned by the user running the program or by
// the system (on POSIX root; on Windows the Administrators group or SYSTEM), no one else may
// write it (POSIX: no group or other write permission), and no link that leads to it is
// owned by anyone else.
FileTrust TrustFile(const std::string& path);

}  // namespace platform
