// The system's splitting of a raw command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cmdline.h"

namespace {

TEST(SplitCommandLine, BlanksQuotesAndEmptyArguments) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    V args;
  } cases[] = {
      {"cleaner.exe", V{"cleaner.exe"}},
      {"cleaner.exe C:\\Temp", V{"cleaner.exe", "C:\\Temp"}},
      {"  cleaner.exe \t C:\\Temp  ", V{"cleaner.exe", "C:\\Temp"}},
      {"\"C:\\Program Files\\c.exe\" \"C:\\Med blanke\\\"", V{"C:\\Program Files\\c.exe", "C:\\Med blanke\\"}},
      {"c.exe \"\" x", V{"c.exe", "x"}},
      {"c.exe a\"b c\"d", V{"c.exe", "ab cd"}},
      {"c.exe \"open", V{"c.exe", "open"}},
      {"c.exe --debug C:\\T", V{"c.exe", "--debug", "C:\\T"}},
      {"\"\" x", V{"", "x"}},
      {"", V{}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
}

// Split wide, a look-alike of a quote or a blank is an ordinary character; split after a
// best-fit conversion it would end a quoted argument or separate two.
TEST(SplitCommandLine, LookAlikesOfQuotesAndBlanksAreOrdinaryCharacters) {
  using V = std::vector<std::wstring>;
  struct Case {
    const wchar_t* line;
    V args;
  } cases[] = {
      {L"c.exe \"C:\\t\\a\uFF02b c\"", V{L"c.exe", L"C:\\t\\a\uFF02b c"}},
      {L"c.exe C:\\a\uFF02b\u3000c", V{L"c.exe", L"C:\\a\uFF02b\u3000c"}},
      {L"c.exe \uFF02 x \uFF02", V{L"c.exe", L"\uFF02", L"x", L"\uFF02"}},
      {L"c.exe \"\u65E5\u672C \u8A9E\" \"\"", V{L"c.exe", L"\u65E5\u672C \u8A9E"}},
      {L"c.exe \U0001F600\t\"a\"b", V{L"c.exe", L"\U0001F600", L"ab"}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(std::wstring(c.line)), c.args);
}

}  // namespace
