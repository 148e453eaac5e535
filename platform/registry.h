// Read-only view of HKEY_LOCAL_MACHINE. Key paths are relative to the hive, "\" separated;
// keys and value names compare without regard to case. Nothing is ever created or written.
#pragma once
#include <string>
#include <vector>

#include "platform/ospath.h"

namespace platform {

struct RegValue {
  enum class Kind {
    Missing,  // the key or the value does not exist (or the key cannot be opened)
    Text,     // a string or expandable string, as stored (not expanded), up to its first NUL
    Other,    // exists, but is a number, binary data, a string list ...
  };
  Kind kind = Kind::Missing;
  std::string text;  // only for Text, in the system's own multibyte text ("?" where it lacks one)
};

// True when the key exists and can be opened for reading.
bool RegKeyExists(const std::string& key);
RegValue RegReadValue(const std::string& key, const std::string& name);
// A text value as the OS holds it (a path); empty when it is missing or no text.
OsPath RegReadPath(const std::string& key, const std::string& name);
// The names of the key's subkeys in the registry's own order; none when the key is missing.
std::vector<std::string> RegSubKeys(const std::string& key);

}  // namespace platform
