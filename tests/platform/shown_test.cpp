// Names as the log shows them.
#include <gtest/gtest.h>

#include "platform/shown.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

TEST(ShownText, WhatCouldBreakOrTurnALineIsAQuestionMark) {
  struct Case {
    const char* text;
    const char* utf8;   // shown where the system's text is UTF-8
    const char* ansi;   // shown in a single-byte code page, where 0x80 to 0x9F are letters
  } cases[] = {
      {"plain name.txt", "plain name.txt", "plain name.txt"},
      {"a\r\nb\tc\x7f", "a??b?c?", "a??b?c?"},
      {"\xc3\xa6\xc3\xb8\xc3\xa5 \xe6\x97\xa5\xf0\x9f\x98\x80", "\xc3\xa6\xc3\xb8\xc3\xa5 \xe6\x97\xa5\xf0\x9f\x98\x80",
       "\xc3\xa6\xc3\xb8\xc3\xa5 \xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"next\xc2\x85line", "next?line", "next\xc2\x85line"},            // U+0085
      {"\xc2\x80\xc2\x9f\xc2\xa0", "??\xc2\xa0", "\xc2\x80\xc2\x9f\xc2\xa0"},  // C1 ends, NBSP
      {"txt.\xe2\x80\xae" "exe", "txt.?exe", "txt.\xe2\x80\xae" "exe"},      // U+202E
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad", "????", "\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad"},
      {"\xe2\x81\xa6x\xe2\x81\xa9", "?x?", "\xe2\x81\xa6x\xe2\x81\xa9"},  // U+2066, U+2069
      {"\xe2\x80\xa8\xe2\x80\xa9", "??", "\xe2\x80\xa8\xe2\x80\xa9"},     // U+2028, U+2029
      {"\xe2\x80\xa9\xe2\x80\xaf", "?\xe2\x80\xaf", "\xe2\x80\xa9\xe2\x80\xaf"},  // U+202F stays
      {"bad\xff\xfe", "bad??", "bad\xff\xfe"},
      {"cut\xe6\x97", "cut??", "cut\xe6\x97"},
      {"\xc0\xaf", "??", "\xc0\xaf"},  // an overlong "/"
      {"\xed\xa0\x80", "???", "\xed\xa0\x80"},  // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ShownText(c.text, true), c.utf8) << c.text;
    EXPECT_EQ(platform::ShownText(c.text, false), c.ansi) << c.text;
  }
}

#ifdef _WIN32
// In Windows-1252 the bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are C1 control characters; the
// other bytes from 0x80 to 0x9F are letters and signs.
TEST(ShownText, InTheAnsiCodePageItsControlCharactersAreQuestionMarks) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  EXPECT_EQ(platform::ShownText("a\x81" "b\x8d\x8f\x90\x9d" "c\r"), "a?b????c?");
  EXPECT_EQ(platform::ShownText("\x80 \x85 \x9f \xe6\xf8\xe5"), "\x80 \x85 \x9f \xe6\xf8\xe5");
}
#endif

}  // namespace
