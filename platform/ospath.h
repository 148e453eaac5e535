// A path (or any text the OS hands over: an argument, an environment value) as the OS holds
// it, together with its text in the program's own character set for the log and the window.
// On Windows the OS's form is UTF-16 and the text its ANSI form, where a character the code
// page lacks becomes "?", never a look-alike; every file operation uses the OS's form, so a
// name is never resolved again through the code page. On POSIX both are the same bytes.
#pragma once
#include <string>

namespace platform {

class OsPath {
 public:
  OsPath() = default;
  // Implicit on purpose: a text of the program's own (ANSI on Windows) names its path
  // exactly, as every ANSI character has its wide one.
  OsPath(const std::string& text);
#ifdef _WIN32
  static OsPath FromWide(std::wstring wide);
  const std::wstring& Wide() const { return wide_; }
#endif

  const std::string& Text() const { return text_; }
  bool Empty() const { return text_.empty(); }
  // `c` is an ASCII character.
  bool Contains(char c) const;
  bool EndsWith(char c) const;
  // Without its first and its last character, whatever they are (a character beyond
  // 16 bits counts as one).
  OsPath WithoutEnds() const;
  OsPath& operator+=(const OsPath& more);
  friend OsPath operator+(OsPath a, const OsPath& b) { return a += b; }

 private:
  std::string text_;
#ifdef _WIN32
  std::wstring wide_;
#endif
};

}  // namespace platform
