// Whole files: read one into memory, replace one without ever leaving it half written.
#pragma once
#include <string>

namespace platform {

enum class ReadOutcome { kRead, kMissing, kFailed };

// Reads the file whole into data (empty unless kRead). kMissing when there is no such file or
// its folder is missing; kFailed when it is there but cannot be read (no right, a folder).
ReadOutcome ReadWholeFile(const std::string& path, std::string& data);

// Replaces the file's contents by data, or creates the file. The data goes to a temporary file
// in the same folder, is flushed to the disk, and only then takes the file's place, so a crash,
// a full disk or a write that fails part-way leaves the old file as it was. A file the owner
// may not write (the read-only attribute) is refused. On failure the temporary file is removed
// and false returned.
bool ReplaceFileContents(const std::string& path, const std::string& data);

}  // namespace platform
