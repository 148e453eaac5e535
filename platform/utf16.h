// UTF-8 and UTF-16 code units, both ways, without any OS service.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The length of the well-formed UTF-8 sequence at text[i], with its code point; 0 when the
// bytes there are no such sequence (overlong forms, surrogates and values past U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Appends the code point as one unit or a surrogate pair.
void AppendUtf16(std::u16string& units, char32_t cp);
// False when the text is not valid UTF-8; each invalid byte then becomes U+FFFD.
bool Utf8ToUtf16(std::string_view text, std::u16string& units);
// False when a surrogate has no partner; it then becomes U+FFFD.
bool Utf16ToUtf8(std::u16string_view units, std::string& text);

// UTF-16 stored as bytes, little or big endian (without the byte-order mark). False when an odd
// last byte is left over; it is dropped.
char16_t Utf16UnitAt(std::string_view bytes, std::size_t i, bool little);  // the i-th unit
bool Utf16FromBytes(std::string_view bytes, bool little, std::u16string& units);
void AppendUtf16Bytes(std::string& bytes, std::u16string_view units, bool little);

}  // namespace platform
