// Emptying a folder: the walk itself, over the folder interface, and what it tells whoever
// watches it (the cleaner window, a test).
#pragma once
#include <functional>
#include <string>

#include "platform/ospath.h"

// What a walk tells its listener; any part may be left empty.
struct WalkEvents {
  std::function<void()> folder_entered;  // before the folder's first entry
  std::function<void()> folder_done;     // after its removal, or the attempt
  // Each entry (the folder's text and the entry's name) before it is dealt with.
  std::function<void(const std::string& entry)> entry;
  std::function<void()> entry_done;  // between entries: time to serve the window system
  // Between a subfolder's listing and the descent into it.
  std::function<void(const std::string& folder)> descending;
};

// Empties `top` (ending with the separator) depth first and removes every folder it empties,
// but not `top` itself. `top` is taken as the OS holds it; the log gets its text. A folder that
// cannot be opened logs nothing. `accept`, when given, decides on the open folder's resolved
// path (links and ".." resolved) before anything is logged or deleted; a folder that is never
// emptied (the root of the file system, ...) is refused with a "FEIL: " line and a line on
// standard error.
void EmptyFolder(const platform::OsPath& top, const WalkEvents& events = {},
                 const std::function<bool(const std::string& resolved)>& accept = nullptr);
