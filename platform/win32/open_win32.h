// The one way the program opens a file of its own (the log, the settings file, a transfer's
// local file) on Windows, and the one rule for whose files and links it trusts.
#pragma once
#include <string>

#include "platform/win32/win.h"

namespace platform {

// Whether a file or link of this owner may steer the program: the user running it, the
// Administrators group or SYSTEM.
bool TrustedOwner(PSID owner);
// The owner of the file at path, or of the link itself when it is one (a link is not
// followed); false when it cannot be read.
bool OwnerTrusted(const std::string& path, bool& trusted);

// CreateFile with these arguments, for a file on a disk only: a device (CON, NUL, COM1), a
// pipe or a folder is refused (ERROR_BAD_FILE_TYPE, ERROR_ACCESS_DENIED), and a link whose
// owner is not trusted is not followed (ERROR_ACCESS_DENIED). 0 and the handle, or the
// system's error number.
DWORD OpenRegularFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                      HANDLE& handle);

}  // namespace platform
