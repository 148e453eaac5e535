// Any bytes load as a settings file and save back as the same bytes. A write to a key that is
// there changes that key's line and no other byte; it reads back, from memory and from the
// saved bytes, as what was written (less the outer blanks of a value that is not quoted); a
// write of a new key or section keeps every line that was there; nothing a write is given can
// add a section or a key of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/inifile.h"

namespace {

bool Blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

std::string_view Stripped(std::string_view v) {
  while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
  return v;
}

bool ReadsAs(const std::string& got, const std::string& written) {
  return got == written || got == Stripped(written);
}

// The bytes that differ between a and b, in a: [begin, end).
void Differing(const std::string& a, const std::string& b, std::size_t& begin, std::size_t& end) {
  begin = 0;
  while (begin < a.size() && begin < b.size() && a[begin] == b[begin]) ++begin;
  std::size_t tail = 0;
  while (tail < a.size() - begin && tail < b.size() - begin &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  end = a.size() - tail;
}

std::size_t Count(const std::vector<IniStore::Section>& sections) {
  std::size_t n = sections.size();
  for (const auto& s : sections) n += s.lines.size();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  IniStore ini;
  ini.Load(input);
  if (ini.Contents() != input) std::abort();
  const bool wide = input.starts_with("\xFF\xFE") || input.starts_with("\xFE\xFF");
  // The value written: made from the input, with the characters that could break a line.
  const std::string value = input.substr(0, size % 24) + "\r\n[x]\n" + input.substr(size / 2, 5);
  const auto sections = ini.Sections();

  for (const auto& s : sections) {
    for (const auto& l : s.lines) {
      // A key of a repeated section, or behind one of the same name, may not be found: the
      // write would add it.
      if (!ini.ValueExists(s.name, l.key)) continue;
      IniStore changed;
      changed.Load(input);
      changed.WriteString(s.name, l.key, value);
      const std::string after = changed.Contents();
      if (!ReadsAs(changed.ReadString(s.name, l.key, {}), value)) std::abort();
      IniStore reloaded;
      reloaded.Load(after);
      if (!ReadsAs(reloaded.ReadString(s.name, l.key, {}), value)) std::abort();
      if (!(reloaded == changed)) std::abort();
      if (Count(reloaded.Sections()) != Count(sections)) std::abort();
      if (!wide) {
        // One line changed: what differs lies inside one line of the input, and the bytes
        // written in its place start no line of their own.
        std::size_t begin, end;
        Differing(input, after, begin, end);
        const std::string_view old_part = std::string_view(input).substr(begin, end - begin);
        const std::size_t new_end = after.size() - (input.size() - end);
        const std::string_view new_part = std::string_view(after).substr(begin, new_end - begin);
        if (old_part.find_first_of("\r\n") != std::string_view::npos) std::abort();
        if (new_part.find_first_of("\r\n") != std::string_view::npos) std::abort();
      }
    }
  }

  // A new section and a new key keep every line there was, in its place.
  IniStore added;
  added.Load(input);
  const std::string name = "N" + input.substr(0, size % 7) + "] [x";
  added.WriteString(name, "k" + input.substr(0, size % 5), value);
  if (!sections.empty()) added.WriteString(sections.front().name, "fuzz_new_key", value);
  const std::string grown = added.Contents();
  std::size_t at = 0;
  for (char c : input) {
    at = grown.find(c, at);
    if (at == std::string::npos) std::abort();
    ++at;
  }
  IniStore again;
  again.Load(grown);
  if (!(again == added)) std::abort();
  if (Count(again.Sections()) > Count(sections) + 4) std::abort();
  for (const auto& s : sections)
    for (const auto& l : s.lines) ini.ReadInteger(s.name, l.key, 0);
  return 0;
}
