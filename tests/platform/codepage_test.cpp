// The one converter between a code page's text and UTF-16, on the code pages a Windows machine
// may have as its ANSI one: single-byte, double-byte and UTF-8 ("Use Unicode UTF-8 for
// worldwide language support"), each with the flags that code page takes.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/ansi.h"

namespace {

struct ToCase {
  unsigned code_page;
  std::wstring wide;
  std::string text;
  bool whole;  // nothing lost
};

TEST(CodePage, TextInEachKindOfCodePage) {
  const ToCase cases[] = {
      // A settings file saved as UTF-16 holds every character; on UTF-8 it all arrives.
      {65001, L"[standard]\r\nNavn=\u00c5se \u00d8rn \U0001F600\r\n",
       "[standard]\r\nNavn=\xC3\x85se \xC3\x98rn \xF0\x9F\x98\x80\r\n", true},
      {65001, L"a\xD800z", "a\xEF\xBF\xBDz", false},  // a half of a pair alone
      {65000, L"\u00e5", "+AOU-", true},                 // UTF-7 takes no flags at all
      {1252, L"bl\u00e5b\u00e6r", "bl\xE5" "b\xE6r", true},
      // Look-alikes that a best fit would make a letter or a separator.
      {1252, L"\u0141\u2215\uFF0E", "???", false},
      {1252, L"a\U0001F600z", "a?z", false},  // one "?" for a character beyond 16 bits
      {1252, L"a\xDC00z", "a?z", false},
      {932, L"\u65e5\u672c", "\x93\xFA\x96\x7B", true},
      {932, L"a\U0001F600z", "a?z", false},
      {932, L"\u0141", "?", false},
  };
  for (const ToCase& c : cases) {
    std::string text;
    EXPECT_EQ(platform::WideToCodePage(c.code_page, c.wide, text), c.whole) << c.code_page;
    EXPECT_EQ(text, c.text) << c.code_page;
    if (!c.whole) continue;
    std::wstring back;
    EXPECT_TRUE(platform::CodePageToWide(c.code_page, text, back)) << c.code_page;
    EXPECT_EQ(back, c.wide) << c.code_page;
  }
}

TEST(CodePage, BytesThatAreNoTextInTheCodePage) {
  const struct {
    unsigned code_page;
    std::string text;
  } cases[] = {
      {65001, "bl\xE5"},     // a Latin-1 byte
      {65001, "\xC0\xAF"},   // an overlong "/", which must not become one
      {932, "a\x93"},        // a lead byte without its trail
  };
  for (const auto& c : cases) {
    std::wstring wide;
    EXPECT_FALSE(platform::CodePageToWide(c.code_page, c.text, wide)) << c.code_page;
    EXPECT_EQ(wide.find(L'/'), std::wstring::npos);
  }
}

TEST(CodePage, EmptyText) {
  std::string text = "x";
  std::wstring wide = L"x";
  for (unsigned cp : {65001u, 1252u, 932u}) {
    EXPECT_TRUE(platform::WideToCodePage(cp, L"", text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(platform::CodePageToWide(cp, "", wide));
    EXPECT_TRUE(wide.empty());
  }
}

}  // namespace
