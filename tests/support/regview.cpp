/*
 * Builds the text of a .reg export: the header, then each key under HKEY_LOCAL_MACHINE with its
 * values, each key followed by a blank line, all with CRLF line ends.
 */
#include "tests/support/regview.h"

#include <cstdio>

#include "tests/support/reg_text.h"

namespace testing_support {

namespace {
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A backslash before each backslash and quote: a\b"c becomes "a\\b\"c".
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Two lowercase hex digits per byte, comma separated: bytes 0x41 0x00 give "41,00".
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    if (!out.empty()) out += ',';
    out += buf;
  }
  return out;
}
}  // namespace

std::string RegFileText(const RegKeys& keys) {
  std::string out = "Windows Registry Editor Version 5.00\r\n\r\n";
  for (const RegKey& key : keys) {
    out += "[HKEY_LOCAL_MACHINE\\" + key.path + "]\r\n";
    for (const RegEntry& v : key.values) {
      // An empty name is the key's default value, written @.
      out += v.name.empty() ? std::string("@") : Quoted(v.name);
      out += '=';
      switch (v.type) {
        case RegEntry::Type::Sz:
          out += Quoted(v.text);
          break;
        case RegEntry::Type::ExpandSz:
          // One UTF-16 NUL (two bytes) ends an ExpandSz; MultiSz gets two, the last string's end
          // and the list's end.
          out += "hex(2):" + Hex(Utf16Le(v.text) + std::string(2, '\0'));
          break;
        case RegEntry::Type::MultiSz:
          out += "hex(7):" + Hex(Utf16Le(v.text) + std::string(4, '\0'));
          break;
        case RegEntry::Type::Dword: {
          char buf[16];
          std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(v.number));
          out += buf;
          break;
        }
      }
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace testing_support
