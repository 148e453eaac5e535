/*
 * Log lines get a time stamp from platform::TimeStamp. Until LogFileName is set they wait in a
 * function-local list; after that, each LogLine first writes the waiting lines and then its own,
 * so order is kept. Lines starting "ERROR:" or "FEIL:" add to ErrorCount, and lines starting
 * "WARNING:" or "ADVARSEL:" add to WarningCount. Text goes into TextFile.buffer and reaches disk
 * only when the file is closed. Failures show a message box, except in ClearLog, which throws
 * EInOutError instead.
 */
#include "common/textfil.h"

#include <utility>
#include <vector>

#include "platform/clock.h"
#include "ui/message_box.h"

std::string LogFileName;
std::int32_t ErrorCount = 0;
std::int32_t WarningCount = 0;

namespace {

constexpr char kCaption[] = "FEIL";
constexpr char kLineEnd[] = "\r\n";

// The function-local static is made on first use, so it exists whenever the first LogLine runs.
std::vector<std::string>& HeldLines() {
  static std::vector<std::string> held;
  return held;
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

}  // namespace

EInOutError::EInOutError(int c)
    : std::runtime_error("I/O error " + std::to_string(c)), code(c) {}

namespace {
void ReportOpenFailure(const std::string& FileName, int code) {
  ui::MessageBox("Feil under åpning av " + FileName + "  (" + std::to_string(code) + ")",
                 kCaption);
}
}  // namespace

int OpenAppend(TextFile& F, const std::string& FileName) {
  F.buffer.clear();
  int code = F.file.Open(FileName, platform::FileMode::kAppend);
  if (code != 0) ReportOpenFailure(FileName, code);
  return code;
}

int OpenRewrite(TextFile& F, const std::string& FileName) {
  F.buffer.clear();
  // An empty name gives 105 without trying to open. The box is still shown.
  int code = FileName.empty() ? 105 : F.file.Open(FileName, platform::FileMode::kRewrite);
  if (code != 0)
    ui::MessageBox("Feil under oppretting av ny fil: " + FileName + "  (" +
                       std::to_string(code) + ")",
                   kCaption);
  return code;
}

int WriteLine(TextFile& F, const std::string& Line) {
  // No file is open, so nothing is buffered.
  if (!F.file.IsOpen()) return 103;
  F.buffer += Line;
  F.buffer += kLineEnd;
  return 0;
}

namespace {
// Writes out the buffer and closes, without a message box.
int FlushAndClose(TextFile& F) {
  if (!F.file.IsOpen()) return 103;
  // The write happens here, once. The file is still closed when the write fails, and the write's
  // code takes precedence over the close's.
  int write_code = F.file.Write(F.buffer.data(), F.buffer.size());
  F.buffer.clear();
  int close_code = F.file.Close();
  return write_code != 0 ? write_code : close_code;
}
}  // namespace

int CloseText(TextFile& F) {
  int code = FlushAndClose(F);
  if (code != 0) ui::MessageBox("Feil under lukking av fil", kCaption);
  return code;
}

int AppendLine(const std::string& FileName, const std::string& Line) {
  TextFile f;
  int code = 0;
  if (f.file.OpenAppendExisting(FileName, code)) {
    if (code != 0) ReportOpenFailure(FileName, code);
  } else {
    OpenRewrite(f, FileName);
  }
  // When the open failed, WriteLine gives 103, and CloseText then shows the closing box and
  // returns 103.
  WriteLine(f, Line);
  return CloseText(f);
}

void FlushHeldLogLines() {
  auto& held = HeldLines();
  if (LogFileName.empty() || held.empty()) return;
  std::vector<std::string> lines;
  // The list is emptied before any write, so each held line is written at most once, even when
  // writes fail.
  lines.swap(held);
  for (const auto& line : lines) AppendLine(LogFileName, line);
}

void LogLine(const std::string& Message) {
  std::string line = platform::TimeStamp();
  line += ' ';
  line += Message;
  if (LogFileName.empty()) {
    HeldLines().push_back(std::move(line));
  } else {
    FlushHeldLogLines();
    AppendLine(LogFileName, line);
  }
  // Counting looks at the message without its stamp, and counts whether the line is held or
  // written.
  if (StartsWith(Message, "ERROR:") || StartsWith(Message, "FEIL:")) ++ErrorCount;
  if (StartsWith(Message, "WARNING:") || StartsWith(Message, "ADVARSEL:")) ++WarningCount;
}

void ClearLog() {
  TextFile f;
  OpenRewrite(f, LogFileName);
  WriteLine(f, platform::TimeStamp() + " LOGGFIL TØMT (TextFile.ClearLog).");
  int code = FlushAndClose(f);
  // With an empty LogFileName, the open gives 105, the close gives 103, and EInOutError(103) is
  // thrown. ErrorCount is then left as it was.
  if (code != 0) throw EInOutError(code);
  // Only the error count starts again; WarningCount keeps its value.
  ErrorCount = 0;
}
