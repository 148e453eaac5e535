#include "platform/trust.h"
#include "platform/win32/ansi.h"
#include "platform/win32/open_win32.h"

#include <aclapi.h>

namespace platform {

// Who may write the file is not asked here: Windows gives that right through the file's ACL,
// which the owner decides.
FileTrust TrustFile(const std::string& path) {
  const DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
    return FileTrust::kNoRegularFile;
  bool trusted = false;
  if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (!OwnerTrusted(path, trusted) || !trusted) return FileTrust::kOtherUsersLink;
  }
  HANDLE h;
  if (OpenRegularFile(path, READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      OPEN_EXISTING, h) != 0)
    return FileTrust::kNoRegularFile;
  CloseHandle(h);
  // The file itself, where a link leads.
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  std::wstring wide = FromAnsi(path);
  const bool ok = GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                        &owner, nullptr, nullptr, nullptr, &sd) == ERROR_SUCCESS;
  trusted = ok && TrustedOwner(owner);
  if (sd) LocalFree(sd);
  return trusted ? FileTrust::kTrusted : FileTrust::kOtherOwner;
}

}  // namespace platform
