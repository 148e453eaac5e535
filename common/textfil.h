// The log file: one time-stamped line per message, with counters of error and warning lines,
// and the small text-file routines it is built from.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/file.h"

// The full path of the log file; empty until the start-up fixes it. Lines logged while it is
// empty are held in memory and written, in order and with their own stamps, once it is set.
extern std::string LogFileName;
extern std::int32_t ErrorCount;
extern std::int32_t WarningCount;

// An input/output failure raised to the caller, carrying the code.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(int code);
  int code;
};

struct TextFile {
  platform::File file;
  std::string buffer;
};

void LogLine(const std::string& Message);
// Writes the held lines to LogFileName; the start-up calls it as soon as the name is fixed.
void FlushHeldLogLines();
void ClearLog();  // may raise EInOutError

int AppendLine(const std::string& FileName, const std::string& Line);
int OpenAppend(TextFile& F, const std::string& FileName);
int OpenRewrite(TextFile& F, const std::string& FileName);
int CloseText(TextFile& F);
int WriteLine(TextFile& F, const std::string& Line);
