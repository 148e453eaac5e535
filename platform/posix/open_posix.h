// The one way the program opens a file of its own (the log, the settings file, a registry
// export, a transfer's local file) on POSIX, and the one rule for the links that lead to one.
#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>

namespace platform {

// Follows the links that lead from path to a file, asking check of each link (its path and
// its own status), and gives the file's path in target. 0, or the error number: check's
// own, ELOOP for too many links, or the system's. A missing final file is no error: target
// then names where it would be. last, when given, receives the final file's own status (its
// st_mode 0 when it is missing), so a caller need not look it up again.
int FollowLinks(const std::string& path, std::string& target,
                const std::function<int(const std::string& link, const struct stat& st)>& check,
                struct stat* last = nullptr);

// Follows the links that lead from path to a file and gives the file's path. Every link must
// be safe to follow: owned by the process's user, or lying in a folder that neither the
// group nor others may write, or owned by that folder's owner (the rule of the kernel's
// protected links, which many machines leave off, taken to every shared folder). 0, or the
// error number: EACCES for a link that is not safe, ELOOP for too many links. A missing
// final file is no error here: path (or where its links lead) is given for creating it.
int FollowSafeLinks(const std::string& path, std::string& target, struct stat* last = nullptr);

// Opens path with the open flags (O_RDONLY, O_WRONLY | O_CREAT | O_APPEND, ...): through
// safe links only (FollowSafeLinks), never waiting (a FIFO without a writer or reader would
// hold the program for ever), and only a regular file: a folder gives EISDIR, a FIFO, a
// device or a socket ENXIO, and none of them is read or written; one reached through a link
// is not even opened. A descriptor opened for writing only may still be non-blocking: write
// it with WriteAll. 0 and the descriptor, or the error number.
int OpenRegularFile(const std::string& path, int flags, int& fd);

}  // namespace platform
