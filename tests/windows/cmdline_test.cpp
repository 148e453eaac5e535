// The system's splitting of a raw command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cmdline.h"

namespace {

TEST(SplitCommandLine, BlanksQuotesAndEmptyArguments) {
  using V = std::vector<std::string>;
  // Per these cases, a quoted empty argument after the program name is dropped, an empty quoted
  // program name is kept, an unclosed quote runs to the end, and an empty line gives no arguments.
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
  // Streaming c.line names the case that failed.
  for (const auto& c : cases) EXPECT_EQ(platform::SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
