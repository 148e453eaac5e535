// File-system services by path: what the units ask of the OS outside a folder walk.
#pragma once
#include <cstdint>
#include <string>

#include "platform/ospath.h"

namespace platform {

#ifdef _WIN32
inline constexpr char kPathDelim = '\\';
#else
inline constexpr char kPathDelim = '/';
#endif

// Attribute bits in the system's own numbering; a listing reports them, the units test them.
enum : std::uint32_t {
  faReadOnly = 1,
  faHidden = 2,
  faSysFile = 4,
  faVolumeId = 8,
  faDirectory = 16,
  faArchive = 32,
};

bool DirectoryExists(const std::string& path);
bool DirectoryExists(const OsPath& path);  // at any length
// True only for an existing entry that is not a folder.
bool FileExists(const std::string& path);
// The name under which a file (FileExists) called name is in folder, its letter case aside as
// Windows finds files: name itself when it is there, else on Linux the first in byte order of
// the names that differ from it only in ASCII letter case. Empty text when there is none.
std::string FindFileName(const std::string& folder, const std::string& name);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool ForceDirectories(const std::string& path);
// Creates one folder level; 0 or the operating system's error number.
int CreateDir(const std::string& path);
bool RemoveDir(const std::string& path);
bool RemoveDir(const OsPath& path);  // at any length
bool DeleteFile(const std::string& path);
// Renames without ever replacing an existing target.
bool RenameFile(const std::string& from, const std::string& to);
// False when the attributes cannot be read (a missing file included).
bool GetAttributes(const std::string& path, std::uint32_t& attr);
bool SetAttributes(const std::string& path, std::uint32_t attr);
std::string CurrentDir();  // ends without a separator, as the OS gives it

// Pure path text helpers over kPathDelim (the same on every OS).
// Whether the text names a folder from the root: "/..." on POSIX; "X:\..." or "\\server\..."
// on Windows (a "\..." without its drive depends on the current drive).
bool IsAbsolutePath(const OsPath& path);
std::string ExpandFileName(const std::string& path);  // absolute, "." and ".." resolved
std::string ExtractFilePath(const std::string& path);  // up to and including the last separator
std::string ExtractFileName(const std::string& path);
std::string IncludeTrailingDelim(const std::string& path);
// Replaces every "\" of a system path text by the platform separator.
std::string NativePath(const std::string& text);

}  // namespace platform
