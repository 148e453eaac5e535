// The system's own multibyte text (UTF-8 on Linux, the ANSI code page on Windows) and UTF-16.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Whether the system's text is UTF-8: always on Linux; on Windows when the ANSI code page is.
bool SystemTextIsUtf8();

// False when the bytes are no text in the system's encoding; what they would not give is
// replaced, so the result is then not the same text.
bool SystemToUtf16(std::string_view text, std::u16string& units);
// False when a character has no form in the system's text, or a surrogate has no partner;
// such a character is replaced.
bool Utf16ToSystem(std::u16string_view units, std::string& text);

}  // namespace platform
