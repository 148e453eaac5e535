// Any bytes load as a settings file; saving and loading again keeps every section, line and
// key, and a value changes at most by the outer blanks that loading strips; from then on
// saving and loading gives the same store and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/inifile.h"

namespace {
std::string_view Stripped(std::string_view v) {
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniStore ini;
  ini.LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string saved = ini.SaveToText();
  IniStore again;
  again.LoadFromText(saved);
  if (again.Sections().size() != ini.Sections().size()) std::abort();
  for (std::size_t i = 0; i < ini.Sections().size(); ++i) {
    const auto& a = ini.Sections()[i];
    const auto& b = again.Sections()[i];
    if (a.name != b.name || a.lines.size() != b.lines.size()) std::abort();
    for (std::size_t j = 0; j < a.lines.size(); ++j) {
      const auto& la = a.lines[j];
      const auto& lb = b.lines[j];
      if (la.entry != lb.entry || la.key != lb.key) std::abort();
      if (la.value != lb.value && Stripped(la.value) != lb.value) std::abort();
    }
  }
  const std::string resaved = again.SaveToText();
  IniStore stable;
  stable.LoadFromText(resaved);
  if (!(stable == again) || stable.SaveToText() != resaved) std::abort();

  // Look-ups and writes over what was loaded, with the input's own names.
  for (const auto& s : ini.Sections()) {
    for (const auto& l : s.lines) {
      if (!l.entry) continue;
      const std::string before = ini.ReadString(s.name, l.key, {});
      const std::string after = again.ReadString(s.name, l.key, {});
      if (after != before && after != Stripped(before)) std::abort();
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
