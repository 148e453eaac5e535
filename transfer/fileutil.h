// Small file helpers of the transfer kit.
#pragma once
#include <cstdint>
#include <string>

// The file's size in bytes, measured with it opened for reading and writing; -1 when it
// cannot be opened so (missing, read-only, locked) or measured.
std::int64_t LocalFileSize(const std::string& Path);

// The sibling path with Extension (no leading ".") in place of up to ten characters after
// the first "." of the file name; a name without "." gets "." and Extension appended. Only
// the file name is looked at, so the result always lies in the file's own folder.
std::string SwapExtension(const std::string& Path, const std::string& Extension);
