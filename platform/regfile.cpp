#include "platform/regfile.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/ascii.h"
#include "platform/utf16.h"

namespace platform {

namespace {

// The registry's own limit on key nesting; it also keeps the tree's recursion shallow.
constexpr std::size_t kMaxDepth = 512;

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// The registry's upper-casing of a character, for the Latin, Greek and Cyrillic letters; other
// characters stay as they are.
char32_t RegistryUpper(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  if ((c >= 0x100 && c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177))
    return c & ~char32_t(1);
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  if (c == 0x3C2) return 0x3A3;
  if ((c >= 0x3B1 && c <= 0x3CB) || (c >= 0x430 && c <= 0x44F)) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// A subkey name as the registry orders and matches it: upper-cased, in UTF-16 code units,
// compared unit by unit. A byte that is no UTF-8 (an 8-bit export) keeps a unit of its own
// that no character has, so that distinct names never meet.
std::u16string RegistryKeyOrder(std::string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t cp = 0;
    std::size_t len = DecodeUtf8(name, i, cp);
    if (len == 0) {
      out += static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    i += len;
    AppendUtf16(out, RegistryUpper(cp));
  }
  return out;
}


// Components of a "\" separated key path; empty components (doubled or outer separators) are
// dropped.
std::vector<std::string> SplitKey(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// UTF-16LE to UTF-8; a broken surrogate becomes U+FFFD and an odd last byte is dropped. With
// stop_at_nul the text ends before the first NUL, as a stored string value does.
std::string Utf16LeToUtf8(std::string_view bytes, bool stop_at_nul) {
  std::u16string units;
  Utf16FromBytes(bytes, true, units);
  if (stop_at_nul) units.resize(std::min(units.find(u'\0'), units.size()));
  std::string out;
  Utf16ToUtf8(units, out);
  return out;
}

std::string UpToNul(std::string text) {
  std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

std::string_view TrimLeft(std::string_view s) {
  std::size_t i = s.find_first_not_of(" \t");
  return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
  std::size_t i = s.find_last_not_of(" \t\r");
  return i == std::string_view::npos ? std::string_view() : s.substr(0, i + 1);
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameAsciiFolded(text.substr(0, prefix.size()), prefix);
}

// A quoted text starting at s[0] == '"', with the export's two escapes \\ and \"; any other
// backslash stands for itself. Advances s past the closing quote; nothing when unterminated.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  std::string out;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) c = s[++i];
    out += c;
  }
  return std::nullopt;
}

// "xx,xx,..." with blanks allowed around the bytes; nothing when malformed.
std::optional<std::string> ReadHexBytes(std::string_view s) {
  std::string out;
  s = TrimRight(TrimLeft(s));
  while (!s.empty()) {
    if (s.size() < 2) return std::nullopt;
    int hi = HexDigitValue(s[0]), lo = HexDigitValue(s[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    s = TrimLeft(s.substr(2));
    if (s.empty()) break;
    if (s[0] != ',') return std::nullopt;
    s = TrimLeft(s.substr(1));
  }
  return out;
}

// The data after "=": the value it stores, or nothing for an unreadable or deleting line.
// wide tells whether hex string data is UTF-16LE (version 5 files) or 8-bit (REGEDIT4).
std::optional<RegValue> ReadData(std::string_view s, bool wide) {
  s = TrimRight(s);
  RegValue value;
  if (!s.empty() && s[0] == '"') {
    auto text = ReadQuoted(s);
    if (!text || !TrimLeft(s).empty()) return std::nullopt;
    value.kind = RegValue::Kind::Text;
    value.text = UpToNul(std::move(*text));
    return value;
  }
  if (StartsWithFolded(s, "dword:")) {
    value.kind = RegValue::Kind::Other;
    return value;
  }
  if (!StartsWithFolded(s, "hex")) return std::nullopt;
  s.remove_prefix(3);
  unsigned type = 3;  // plain "hex:" is binary
  if (!s.empty() && s[0] == '(') {
    std::size_t close = s.find(')');
    if (close == std::string_view::npos || close < 2 || close > 9) return std::nullopt;
    type = 0;
    for (char c : s.substr(1, close - 1)) {
      int d = HexDigitValue(c);
      if (d < 0) return std::nullopt;
      type = type * 16 + static_cast<unsigned>(d);
    }
    s.remove_prefix(close + 1);
  }
  if (s.empty() || s[0] != ':') return std::nullopt;
  auto bytes = ReadHexBytes(s.substr(1));
  if (!bytes) return std::nullopt;
  constexpr unsigned kString = 1, kExpandString = 2;
  if (type == kString || type == kExpandString) {
    value.kind = RegValue::Kind::Text;
    value.text = wide ? Utf16LeToUtf8(*bytes, true) : UpToNul(std::move(*bytes));
  } else {
    value.kind = RegValue::Kind::Other;
  }
  return value;
}

// The file as UTF-8 text, whatever encoding regedit or an editor gave it.
std::string DecodeFile(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    return Utf16LeToUtf8(bytes.substr(2), false);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  return std::string(bytes);
}

// Physical lines joined where a line ends in "\" (regedit wraps long hex data that way).
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  bool continuing = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line = TrimRight(std::string_view(text).substr(start, end - start));
    start = end + 1;
    if (continuing) {
      lines.back() += TrimLeft(line);
    } else {
      lines.emplace_back(line);
    }
    std::string& last = lines.back();
    std::string_view head = TrimLeft(last);
    continuing = !last.empty() && last.back() == '\\' && !head.empty() && head[0] != '[' &&
                 head[0] != ';';
    if (continuing) last.pop_back();
  }
  return lines;
}

}  // namespace

struct RegTree::Node {
  std::string name;  // as first written
  // In the registry's own order, whatever order the file gives.
  std::map<std::u16string, std::unique_ptr<Node>> children;
  std::map<std::string, RegValue> values;  // by folded name

  Node* Child(const std::string& component) const {
    auto it = children.find(RegistryKeyOrder(component));
    return it == children.end() ? nullptr : it->second.get();
  }
};

RegTree::RegTree() : root_(std::make_unique<Node>()) {}
RegTree::~RegTree() = default;
RegTree::RegTree(RegTree&&) noexcept = default;
RegTree& RegTree::operator=(RegTree&&) noexcept = default;

RegTree::Node* RegTree::Find(Node* root, const std::vector<std::string>& parts, bool create) {
  Node* node = root;
  for (const auto& part : parts) {
    Node* child = node->Child(part);
    if (!child) {
      if (!create) return nullptr;
      auto made = std::make_unique<Node>();
      made->name = part;
      child = made.get();
      node->children.emplace(RegistryKeyOrder(part), std::move(made));
    }
    node = child;
  }
  return node;
}

bool RegTree::AddKey(const std::string& key) {
  auto parts = SplitKey(key);
  return parts.size() <= kMaxDepth && Find(root_.get(), parts, true);
}

void RegTree::SetValue(const std::string& key, const std::string& name, RegValue value) {
  auto parts = SplitKey(key);
  if (parts.size() <= kMaxDepth) Find(root_.get(), parts, true)->values[Fold(name)] = std::move(value);
}

bool RegTree::KeyExists(const std::string& key) const { return Find(root_.get(), SplitKey(key), false); }

RegValue RegTree::Value(const std::string& key, const std::string& name) const {
  const Node* node = Find(root_.get(), SplitKey(key), false);
  if (!node) return {};
  auto it = node->values.find(Fold(name));
  return it == node->values.end() ? RegValue{} : it->second;
}

std::vector<std::string> RegTree::SubKeys(const std::string& key) const {
  const Node* node = Find(root_.get(), SplitKey(key), false);
  if (!node) return {};
  std::vector<std::string> names;
  names.reserve(node->children.size());
  for (const auto& [order, child] : node->children) names.push_back(child->name);
  return names;
}

bool RegTree::SameKey(const std::string& a, const std::string& b) {
  auto pa = SplitKey(a), pb = SplitKey(b);
  return std::equal(pa.begin(), pa.end(), pb.begin(), pb.end(),
                    [](const std::string& x, const std::string& y) {
                      return RegistryKeyOrder(x) == RegistryKeyOrder(y);
                    });
}

RegTree RegTree::Parse(std::string_view bytes) {
  RegTree tree;
  const auto lines = LogicalLines(DecodeFile(bytes));
  auto line = lines.begin();
  while (line != lines.end() && TrimLeft(*line).empty()) ++line;
  if (line == lines.end()) return tree;
  std::string_view header = TrimLeft(*line);
  bool wide;
  if (header == "Windows Registry Editor Version 5.00")
    wide = true;
  else if (header == "REGEDIT4")
    wide = false;
  else
    return tree;

  Node* current = nullptr;  // values outside HKEY_LOCAL_MACHINE have nowhere to go
  for (++line; line != lines.end(); ++line) {
    std::string_view s = TrimLeft(*line);
    if (s.empty() || s[0] == ';') continue;
    if (s[0] == '[') {
      current = nullptr;
      std::size_t close = s.rfind(']');
      if (close == std::string_view::npos) continue;
      std::string_view path = s.substr(1, close - 1);
      bool remove = !path.empty() && path[0] == '-';
      if (remove) path.remove_prefix(1);
      auto parts = SplitKey(path);
      if (parts.empty() || !SameAsciiFolded(parts[0], "HKEY_LOCAL_MACHINE")) continue;
      parts.erase(parts.begin());
      if (parts.size() > kMaxDepth) continue;
      if (!remove) {
        current = Find(tree.root_.get(), parts, true);
        continue;
      }
      if (parts.empty()) continue;  // the hive itself stays
      std::string last = std::move(parts.back());
      parts.pop_back();
      if (Node* parent = Find(tree.root_.get(), parts, false))
        parent->children.erase(RegistryKeyOrder(last));
      continue;
    }
    if (!current) continue;
    std::string name;
    if (s[0] == '@') {
      s.remove_prefix(1);
    } else if (s[0] == '"') {
      auto quoted = ReadQuoted(s);
      if (!quoted) continue;
      name = std::move(*quoted);
    } else {
      continue;
    }
    s = TrimLeft(s);
    if (s.empty() || s[0] != '=') continue;
    s = TrimLeft(s.substr(1));
    if (TrimRight(s) == "-") {
      current->values.erase(Fold(name));
      continue;
    }
    if (auto value = ReadData(s, wide)) current->values[Fold(name)] = std::move(*value);
  }
  return tree;
}

}  // namespace platform
