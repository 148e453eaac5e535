// Case and hex digits of ASCII alone: a byte of UTF-8 or of a code page is never folded, so a
// name never matches another one that merely looks alike in some locale.
#include <gtest/gtest.h>

#include "platform/ascii.h"

namespace {

TEST(Ascii, OnlyAsciiLettersFold) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"BRASTELO.INI", "brastelo.ini", true},
      {"[Standard]", "[STANDARD]", true},
      {"\xC3\xA6", "\xC3\x86", false},  // æ and Æ in UTF-8
      {"\xE6", "\xC6", false},          // æ and Æ in Windows-1252
      {"@[`{", "`{@[", false},          // the neighbours of the letters
      {"ab", "abc", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::SameAsciiFolded(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(Ascii, HexDigitsOfEitherCase) {
  const struct {
    char c;
    int value;
  } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'F', 15}, {'g', -1}, {'G', -1},
               {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\xC6', -1}};
  for (const auto& c : cases) EXPECT_EQ(platform::HexDigitValue(c.c), c.value) << c.c;
}

}  // namespace
