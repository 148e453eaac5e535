// Any bytes read as a registry export without harm. Every listed subkey opens, text values
// end before any NUL, and the same text stored as UTF-16LE reads as the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/regfile.h"
#include "tests/support/reg_text.h"

namespace {

using platform::RegTree;
using platform::RegValue;

bool ValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3
                                   : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    std::uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = cp << 6 | (d & 0x3F);
    }
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
    i += len;
  }
  return true;
}

// The tree as text: keys in order with a few value names, up to a bounded number of keys.
void Dump(const RegTree& tree, const std::string& key, int depth, int& budget, std::string& out) {
  if (--budget < 0 || depth > 600) return;
  if (!tree.KeyExists(key)) std::abort();
  for (const char* name : {"", "V", "a"}) {
    RegValue v = tree.Value(key, name);
    if (v.kind == RegValue::Kind::Text && v.text.find('\0') != std::string::npos) std::abort();
    if (v.kind != RegValue::Kind::Text && !v.text.empty()) std::abort();
    out += std::to_string(static_cast<int>(v.kind)) + v.text + '\n';
  }
  for (const std::string& sub : tree.SubKeys(key)) {
    if (sub.empty() || sub.find('\\') != std::string::npos) std::abort();
    out += "[" + sub + "]\n";
    Dump(tree, key.empty() ? sub : key + "\\" + sub, depth + 1, budget, out);
  }
}

std::string DumpTree(const RegTree& tree) {
  std::string out;
  int budget = 2000;
  Dump(tree, "", 0, budget, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const RegTree tree = RegTree::Parse(bytes);
  const std::string dump = DumpTree(tree);

  const bool marked = bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE");
  if (!marked && ValidUtf8(bytes)) {
    const RegTree wide = RegTree::Parse(testing_support::Utf16LeFile(std::string(bytes)));
    if (DumpTree(wide) != dump) std::abort();
  }
  return 0;
}
