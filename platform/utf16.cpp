/*
 * Converts between UTF-8, UTF-16 code units and UTF-16 stored as bytes, working on the code points
 * themselves. Each converter walks its input once and puts U+FFFD in place of what is ill-formed.
 * It reports that by returning false while still giving the converted rest.
 */
#include "platform/utf16.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u < 0xE000; }

// Expects a code point below U+110000; U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // U+1F600 becomes 0xF600 here, then 0xD83D and 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t len;
  char32_t min;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    len = 2, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    len = 3, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    len = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is ill-formed, and this check also keeps the loop
  // below inside text.
  if (text.size() - i < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms fall under min, as E0 80 80 gives 0, which is below 0x800. F4 90 80 80 passes
  // the lead check but comes to 0x110000, past U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return len;
}

bool Utf8ToUtf16(std::string_view text, std::u16string& units) {
  units.clear();
  units.reserve(text.size());
  bool valid = true;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    std::size_t len = DecodeUtf8(text, i, cp);
    // Skipping one byte rather than the claimed length lets a valid sequence right after it still
    // be decoded, and each bad byte gets its own U+FFFD.
    if (len == 0) {
      units += kReplacement;
      valid = false;
      ++i;
    } else {
      AppendUtf16(units, cp);
      i += len;
    }
  }
  return valid;
}

bool Utf16ToUtf8(std::u16string_view units, std::string& text) {
  text.clear();
  text.reserve(units.size());
  bool valid = true;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t u = units[i];
    if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
      // A lone surrogate is written as U+FFFD, which is the bytes EF BF BD.
      AppendUtf8(text, kReplacement);
      valid = false;
    } else {
      AppendUtf8(text, u);
    }
  }
  return valid;
}

char16_t Utf16UnitAt(std::string_view bytes, std::size_t i, bool little) {
  // Requires 2 * i + 1 < bytes.size(), and nothing here checks it.
  const auto first = static_cast<unsigned char>(bytes[2 * i]);
  const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
  return static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
}

bool Utf16FromBytes(std::string_view bytes, bool little, std::u16string& units) {
  // An odd last byte is left out of the units and shows only in the return value.
  units.assign(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = Utf16UnitAt(bytes, i, little);
  return bytes.size() % 2 == 0;
}

void AppendUtf16Bytes(std::string& bytes, std::u16string_view units, bool little) {
  bytes.reserve(bytes.size() + 2 * units.size());
  for (char16_t u : units) {
    const auto low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
}

}  // namespace platform
