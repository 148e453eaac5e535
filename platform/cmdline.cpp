/*
 * Splits a command line into arguments for narrow and wide text through one template: blanks and
 * tabs separate arguments, each double quote toggles a quoted run and is dropped, and an empty
 * argument is kept only in first place.
 */
#include "platform/cmdline.h"

namespace platform {

namespace {
template <class Char>
std::vector<std::basic_string<Char>> Split(const std::basic_string<Char>& line) {
  std::vector<std::basic_string<Char>> args;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto blank = [](Char c) { return c == Char(' ') || c == Char('\t'); };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    std::basic_string<Char> arg;
    bool quoted = false;
    // Inside quotes a blank belongs to the argument, and quotes may open mid-word: a"b c"d gives
    // the one argument ab cd.
    for (; i < n && (quoted || !blank(line[i])); ++i) {
      if (line[i] == Char('"'))
        quoted = !quoted;
      else
        arg += line[i];
    }
    // The program keeps its place even when it is written as "".
    if (!arg.empty() || args.empty()) args.push_back(std::move(arg));
  }
  return args;
}
}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& line) { return Split(line); }

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) { return Split(line); }

}  // namespace platform
