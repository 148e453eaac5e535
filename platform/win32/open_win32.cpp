/*
 * Opens local files through CreateFileA with a guard on links. A path that is a reparse point is
 * followed only when the link itself is owned by a trusted account. Only a handle of type
 * FILE_TYPE_DISK is kept.
 */
#include "platform/win32/open_win32.h"

#include <aclapi.h>

#include <vector>

namespace platform {

namespace {
// The first query only learns the size; the buffer gets at least one byte so data() is usable even
// if that size is 0.
bool TokenUserIs(PSID owner) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<BYTE> buf(size ? size : 1);
  bool same = GetTokenInformation(token, TokenUser, buf.data(), size, &size) &&
              EqualSid(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, owner);
  CloseHandle(token);
  return same;
}
}  // namespace

bool TrustedOwner(PSID owner) {
  return owner && IsValidSid(owner) &&
         (IsWellKnownSid(owner, WinBuiltinAdministratorsSid) ||
          IsWellKnownSid(owner, WinLocalSystemSid) || TokenUserIs(owner));
}

bool OwnerTrusted(const std::string& path, bool& trusted) {
  HANDLE h = CreateFileA(path.c_str(), READ_CONTROL,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  // owner points into sd, which GetSecurityInfo allocates, so sd is freed only after TrustedOwner
  // has read owner.
  const bool ok = GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                  nullptr, nullptr, nullptr, &sd) == ERROR_SUCCESS;
  if (ok) trusted = TrustedOwner(owner);
  if (sd) LocalFree(sd);
  CloseHandle(h);
  return ok;
}

DWORD OpenRegularFile(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                      HANDLE& handle) {
  handle = INVALID_HANDLE_VALUE;
  const DWORD attr = GetFileAttributesA(path.c_str());
  // A path that does not exist yet, as under CREATE_ALWAYS, has no attributes and skips the owner
  // check.
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
    bool trusted = false;
    if (!OwnerTrusted(path, trusted) || !trusted) return ERROR_ACCESS_DENIED;
  }
  HANDLE h = CreateFileA(path.c_str(), access, share, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  // The type is only known once the handle is open, so the check comes after opening and the
  // handle is closed on refusal.
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return ERROR_BAD_FILE_TYPE;
  }
  // handle stays INVALID_HANDLE_VALUE on every failure.
  handle = h;
  return 0;
}

}  // namespace platform
