/*
 * OsPath keeps a path twice, as ANSI text and in wide form. Character tests and joins work on the
 * wide form, and the text is rebuilt from it with ToAnsi. LongPath turns a drive or share path
 * into the "\\?\" form that lifts the length limit.
 */
#include "platform/ospath.h"

#include "platform/win32/ansi.h"
#include "platform/win32/win.h"

namespace platform {

OsPath::OsPath(const std::string& text) : text_(text), wide_(FromAnsi(text)) {}

OsPath OsPath::FromWide(std::wstring wide) {
  OsPath path;
  path.text_ = ToAnsi(wide);
  path.wide_ = std::move(wide);
  return path;
}

// Widened through unsigned char, so byte 0xE9 compares as U+00E9, not as a sign-extended value.
bool OsPath::Contains(char c) const {
  return wide_.find(static_cast<wchar_t>(static_cast<unsigned char>(c))) != std::wstring::npos;
}

bool OsPath::EndsWith(char c) const {
  return !wide_.empty() && wide_.back() == static_cast<wchar_t>(static_cast<unsigned char>(c));
}

// Drops the first and last character, a surrogate pair counting as one; "\"ab\"" gives "ab", and a
// path of one character gives an empty one.
OsPath OsPath::WithoutEnds() const {
  std::size_t begin = 1, end = wide_.size();
  if (wide_.size() >= 2 && IS_HIGH_SURROGATE(wide_[0]) && IS_LOW_SURROGATE(wide_[1])) begin = 2;
  if (end > begin && IS_LOW_SURROGATE(wide_[end - 1]) && IS_HIGH_SURROGATE(wide_[end - 2]))
    end -= 2;
  else if (end > 0)
    --end;
  if (end <= begin) return {};
  return FromWide(wide_.substr(begin, end - begin));
}

OsPath& OsPath::operator+=(const OsPath& more) {
  wide_ += more.wide_;
  // Joined from the wide forms: the ANSI text of a pair split between the two would differ.
  text_ = ToAnsi(wide_);
  return *this;
}

// A relative path is first made full against the current folder; "\\server\share\x" becomes
// "\\?\UNC\server\share\x" and "C:\x" becomes "\\?\C:\x".
std::wstring LongPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
  std::wstring full = path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::wstring buf(size, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), size, buf.data(), nullptr);
    if (n > 0 && n < size) full.assign(buf.data(), n);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
  return full;  // not a drive or share path: left to the system as it is
}

}  // namespace platform
