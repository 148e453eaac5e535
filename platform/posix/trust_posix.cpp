/*
 * Rates how far a file can be trusted: each link followed and the file itself must belong to the
 * effective user or root, the file must be a regular file, and neither group nor others may write
 * it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/open_posix.h"
#include "platform/trust.h"

namespace platform {

namespace {
bool TrustedOwner(uid_t owner) { return owner == geteuid() || owner == 0; }
}  // namespace

FileTrust TrustFile(const std::string& path) {
  std::string target;
  struct stat st;
  const int code = FollowLinks(
      path, target,
      [](const std::string&, const struct stat& link) {
        return TrustedOwner(link.st_uid) ? 0 : EPERM;
      },
      &st);
  if (code == EPERM) return FileTrust::kOtherUsersLink;
  // Any other failure while following the links also counts as no regular file.
  if (code != 0 || !S_ISREG(st.st_mode)) return FileTrust::kNoRegularFile;
  if (!TrustedOwner(st.st_uid)) return FileTrust::kOtherOwner;
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return FileTrust::kOthersMayWrite;
  return FileTrust::kTrusted;
}

}  // namespace platform
