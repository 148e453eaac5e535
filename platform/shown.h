// Text as a reader of the log is to see it: a name must not break a line, turn the text
// around or make the file undecodable.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The text with "?" for each control character (C0 and DEL); where the text is UTF-8 also
// for each C1 control (U+0080 to U+009F), bidirectional override or isolate (U+202A to
// U+202E, U+2066 to U+2069), line or paragraph separator (U+2028, U+2029), and each byte
// that is not part of a well-formed sequence.
std::string ShownText(std::string_view text, bool utf8);
// The same in the system's own text: UTF-8 (SystemTextIsUtf8), or a code page whose
// characters are looked at through their UTF-16 form, so that the same code points become "?".
std::string ShownText(std::string_view text);
// Appends ShownText(text) to out, for a line built piece by piece.
void AppendShownText(std::string& out, std::string_view text);

}  // namespace platform
