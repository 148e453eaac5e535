// Any bytes load as a settings file; saving and loading again gives the same store, and a
// second save the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniStore ini;
  ini.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string saved = ini.SaveToText();
  IniStore again;
  again.LoadFromText(saved);
  if (!(again == ini) || again.SaveToText() != saved) std::abort();

  // Look-ups and writes over what was loaded, with the input's own names.
  for (const auto& s : ini.Sections()) {
    for (const auto& l : s.lines) {
      if (!l.entry) continue;
      if (again.ReadString(s.name, l.key, {}) != ini.ReadString(s.name, l.key, {})) std::abort();
      ini.ReadInteger(s.name, l.key, 0);
    }
  }
  for (const auto& s : ini.Sections())
    for (const auto& l : s.lines)
      if (l.entry) again.WriteString(s.name + "] [x", l.key, l.key + "\r\n[" + l.value);
  IniStore third;
  third.LoadFromText(again.SaveToText());
  if (!(third == again)) std::abort();
  return 0;
}
