// The system's text on Windows: the text of a code page (the ANSI one for the system) and
// UTF-16, both ways, through one converter.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The text of `wide` in `code_page`, false when something was lost. Never a best fit: a
// character the code page lacks becomes "?" and not a look-alike, so a name never turns into
// another file or folder; a character beyond 16 bits that the code page lacks is one "?". An
// unpaired surrogate is lost too (UTF-8 gives it as U+FFFD).
bool WideToCodePage(unsigned code_page, std::wstring_view wide, std::string& text);
// The UTF-16 text of `text` in `code_page`, false when the bytes are no text in it (what they
// would not give is then replaced).
bool CodePageToWide(unsigned code_page, std::string_view text, std::wstring& wide);

// The same for the ANSI code page.
std::string ToAnsi(const std::wstring& wide);
// True when every character of `wide` has its own ANSI character.
bool Representable(const std::wstring& wide);
std::wstring FromAnsi(const std::string& text);  // exact, every ANSI character has one

// The "\\?\" form of a path, made absolute against the current folder first, which every wide
// file function takes at any length and with the names exactly as given.
std::wstring LongPath(const std::wstring& path);

}  // namespace platform
