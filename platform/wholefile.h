// Whole files: read one into memory, replace one without ever leaving it half written.
#pragma once
#include <cstddef>
#include <limits>
#include <string>

namespace platform {

enum class ReadOutcome { kRead, kMissing, kFailed };

// Reads the file whole into data (empty unless kRead). kMissing when there is no such file or
// its folder is missing; kFailed when it is there but cannot be read (no right, a folder),
// is no regular file (a FIFO, a device: refused without waiting), is reached through a link
// that is not safe to follow, or holds more than limit bytes.
ReadOutcome ReadWholeFile(const std::string& path, std::string& data,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());

// Whether ReplaceFileContents may replace the file at path: kMissing when there is none (a
// save creates it), kReadOnly when one is there that may not be replaced: it carries the
// read-only attribute, the process could not write it in place, it is no regular file, or it
// is reached through a link that is not safe to follow (on Linux a link, or a target, that is
// not the process's own; on Windows any link).
enum class WriteAccess { kMissing, kWritable, kReadOnly };
WriteAccess FileWriteAccess(const std::string& path);

// Replaces the file's contents by data, or creates the file. The data goes to a temporary file
// beside it (see platform/savetemp.h), is flushed to the disk, and only then takes the file's
// place, so a crash, a full disk or a write that fails part-way leaves the old file as it was.
// The leftovers of earlier saves of the same file that were killed before they finished are
// removed first. A file that FileWriteAccess calls read-only is refused. On failure the
// temporary file is removed, false returned and error set to the system's error number.
bool ReplaceFileContents(const std::string& path, const std::string& data, int* error = nullptr);

}  // namespace platform
