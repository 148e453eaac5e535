/*
 * Reads a file in 64 KiB chunks until a read returns 0. A failed read, or a chunk that would take
 * data past limit, ends with kFailed and data emptied.
 */
#include "platform/wholefile.h"

#include "platform/file.h"

namespace platform {

ReadOutcome ReadWholeFile(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  File file;
  if (int code = file.Open(path, FileMode::kRead))
    return NoSuchFile(code) ? ReadOutcome::kMissing : ReadOutcome::kFailed;
  char buf[65536];
  for (;;) {
    const long n = file.Read(buf, sizeof buf);
    if (n == 0) return ReadOutcome::kRead;
    if (n < 0 || static_cast<std::size_t>(n) > limit - data.size()) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  data.clear();
  return ReadOutcome::kFailed;
}

}  // namespace platform
