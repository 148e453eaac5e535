/*
 * The system's text is always UTF-8 here, so converting to and from UTF-16 is plain UTF-8
 * transcoding.
 */
#include "platform/utf16.h"
#include "platform/widetext.h"

namespace platform {

bool SystemTextIsUtf8() { return true; }

bool SystemToUtf16(std::string_view text, std::u16string& units) {
  return Utf8ToUtf16(text, units);
}

bool Utf16ToSystem(std::u16string_view units, std::string& text) {
  return Utf16ToUtf8(units, text);
}

}  // namespace platform
