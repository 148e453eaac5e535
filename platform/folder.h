// A folder opened for emptying. Every step works relative to the open folder, never by
// resolving a path again, so a folder swapped for a link under our feet is never entered.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ospath.h"

namespace platform {

struct DirEntry {
  // The name as text, for the log and the window. On Windows it is the name's ANSI form
  // ("?" for a character the code page lacks), and it reads "." or ".." only for the
  // listing's own two entries.
  std::string name;
  std::uint32_t attr = 0;  // faReadOnly, faDirectory, ... (platform/fs.h)
#ifdef _WIN32
  std::wstring wide;  // the name exactly as listed: every step on the entry uses it
#endif
};

class OpenFolder {
 public:
  virtual ~OpenFolder() = default;

  // Opens the folder the user named, resolving the text once. Null when it is no folder.
  static std::unique_ptr<OpenFolder> Open(const OsPath& path);

  // A folder that is never emptied: the root of the file system; on Windows also the root of
  // the system drive and the Windows folder. Decided on the open folder itself, so ".." and
  // links in the text it was named by count as the walk sees them.
  virtual bool Protected() const = 0;
  // The folder's absolute path as the system resolves it now (links and ".." resolved), as
  // text; empty when it cannot be told.
  virtual std::string ResolvedPath() const = 0;

  // Opens the subfolder that `entry` of this folder's listing names; a link, the root of
  // another mount (a junction or mounted volume), or anything that is no real folder any
  // longer, gives null. The child may release its parent's handle while it is deep in a tree;
  // it takes it back before it goes away.
  virtual std::unique_ptr<OpenFolder> OpenSub(const DirEntry& entry) = 0;

  // Next entry of the listing, "." and ".." included where the OS has them.
  virtual bool Next(DirEntry& entry) = 0;

  // Deletes a file or a link of this folder. Where the read-only attribute stops a deletion
  // (Windows), the attributes are cleared to none first, as the system does; where a file's
  // own mode never decides it (POSIX), no mode is looked at or changed.
  virtual bool DeleteEntry(const DirEntry& entry) = 0;
  virtual bool RemoveSub(const DirEntry& entry) = 0;  // an empty real subfolder
};

}  // namespace platform
