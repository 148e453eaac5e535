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

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendShownText(out, text);
  return out;
}

void AppendShownText(std::string& out, std::string_view text) {
  if (SystemTextIsUtf8()) return AppendShown(out, text, true);
  // A code page of its own (Windows): its characters decide, not its bytes, since a byte from
  // 0x80 to 0x9F is a letter in one code page and a control character or a lead byte in
  // another.
  std::u16string units;
  if (!SystemToUtf16(text, units)) return AppendShown(out, text, false);
  bool hidden = false;
  for (char16_t& u : units) {
    if (Hidden(u)) {
      u = u'?';
      hidden = true;
    }
  }
  std::string back;
  if (!hidden || !Utf16ToSystem(units, back)) return AppendShown(out, text, false);
  out += back;
}

}  // namespace platform
