// The ANSI code page and the system's wide names.
#pragma once
#include <string>

namespace platform {

// The ANSI text of a wide text: a character the code page lacks becomes "?", never a
// look-alike (no best fit), so the text never names another file or folder.
std::string ToAnsi(const std::wstring& wide);
// True when every character of `wide` has its own ANSI character.
bool Representable(const std::wstring& wide);
// The wide text of an ANSI text; exact, every ANSI character has one.
std::wstring FromAnsi(const std::string& text);
// The "\\?\" form of a path, made absolute against the current folder first, which every wide
// file function takes at any length and with the names exactly as given.
std::wstring LongPath(const std::wstring& path);

}  // namespace platform
