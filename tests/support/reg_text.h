// Registry texts as regedit stores them.
#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// A UTF-8 text as UTF-16LE code units, no terminator.
inline std::string Utf16Le(const std::string& utf8) {
  std::string out;
  auto put = [&out](std::uint32_t unit) {
    out += static_cast<char>(unit & 0xFF);
    out += static_cast<char>(unit >> 8);
  };
  for (std::size_t i = 0; i < utf8.size();) {
    auto b = [&](std::size_t k) {
      return k < utf8.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[k])) : 0u;
    };
    std::uint32_t cp = b(i);
    std::size_t len = cp < 0x80 ? 1 : cp < 0xE0 ? 2 : cp < 0xF0 ? 3 : 4;
    if (len == 2) cp = (cp & 0x1F) << 6 | (b(i + 1) & 0x3F);
    if (len == 3) cp = (cp & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F);
    if (len == 4)
      cp = (cp & 0x07) << 18 | (b(i + 1) & 0x3F) << 12 | (b(i + 2) & 0x3F) << 6 | (b(i + 3) & 0x3F);
    i += len;
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// A UTF-8 text as regedit stores an export: UTF-16LE behind its byte-order mark.
inline std::string Utf16LeFile(const std::string& utf8) { return "\xFF\xFE" + Utf16Le(utf8); }

}  // namespace testing_support
