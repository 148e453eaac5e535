/*
 * Names the temporary file of a save and recognises such names again. SaveTempTemplate builds
 * "<path>.~<pid>-XXXXXX.tmp". SaveTempProcess takes a folder entry apart in the same order: file
 * name, infix, decimal process id, dash, six ASCII letters or digits, suffix. It returns the id
 * only when every part matches, so for the file name "a.txt" the entry "a.txt.~1234-ab12Cd.tmp"
 * gives 1234.
 */
#include "platform/savetemp.h"

#include "platform/ascii.h"

namespace platform {

namespace {

constexpr std::string_view kInfix = ".~";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomChars = 6;
constexpr std::size_t kMaxPidDigits = 10;

bool Same(std::string_view a, std::string_view b, bool ignore_case) {
  return ignore_case ? SameAsciiFolded(a, b) : a == b;
}

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string SaveTempTemplate(const std::string& path, unsigned long pid) {
  return path + std::string(kInfix) + std::to_string(pid) + "-" +
         std::string(kRandomChars, 'X') + std::string(kSuffix);
}

std::optional<unsigned long> SaveTempProcess(std::string_view entry, std::string_view file_name,
                                             bool ignore_case) {
  // The entry must hold at least one character beyond the file name and infix, and an empty file
  // name matches nothing.
  if (file_name.empty() || entry.size() <= file_name.size() + kInfix.size()) return std::nullopt;
  if (!Same(entry.substr(0, file_name.size()), file_name, ignore_case)) return std::nullopt;
  entry.remove_prefix(file_name.size());
  if (!entry.starts_with(kInfix)) return std::nullopt;
  entry.remove_prefix(kInfix.size());

  std::size_t digits = 0;
  while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9') ++digits;
  // Written by std::to_string: no sign, no leading zero, never 0.
  if (digits == 0 || digits > kMaxPidDigits || entry[0] == '0') return std::nullopt;
  unsigned long long pid = 0;
  for (std::size_t i = 0; i < digits; ++i) pid = pid * 10 + static_cast<unsigned>(entry[i] - '0');
  // Ten digits always fit in 64 bits, and an id that does not fit in 32 bits is refused.
  if (pid > 0xFFFFFFFFull) return std::nullopt;
  entry.remove_prefix(digits);

  // What remains must be exactly eleven bytes: the dash, six characters and ".tmp".
  if (entry.size() != 1 + kRandomChars + kSuffix.size() || entry[0] != '-') return std::nullopt;
  for (std::size_t i = 1; i <= kRandomChars; ++i)
    if (!IsAlnum(entry[i])) return std::nullopt;
  if (!Same(entry.substr(1 + kRandomChars), kSuffix, ignore_case)) return std::nullopt;
  return static_cast<unsigned long>(pid);
}

}  // namespace platform
