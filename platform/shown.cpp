#include "platform/shown.h"

#include "platform/utf16.h"
#include "platform/widetext.h"

namespace platform {

namespace {
bool Hidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029;
}

void AppendShown(std::string& out, std::string_view text, bool utf8) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!utf8 || c < 0x80) {
      out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(text, i, cp);
    if (n == 0 || Hidden(cp)) {
      out += '?';
      i += n == 0 ? 1 : n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
}
}  // namespace

std::string ShownText(std::string_view text, bool utf8) {
  std::string out;
  out.reserve(text.size());
  AppendShown(out, text, utf8);
  return out;
}

std::string ShownText(std::string_view text) { return ShownText(text, SystemTextIsUtf8()); }

void AppendShownText(std::string& out, std::string_view text) {
  AppendShown(out, text, SystemTextIsUtf8());
}

}  // namespace platform
