#include "common/inifile.h"

#include <utility>

#include "platform/syserror.h"
#include "platform/wholefile.h"
#include "platform/widetext.h"

namespace {

constexpr std::string_view kMarker = "{{hex}}";
constexpr char kLineEnd[] = "\r\n";
constexpr char kHexDigits[] = "0123456789abcdef";

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Strip(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlankOrControl(text[begin])) ++begin;
  while (end > begin && IsBlankOrControl(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// In a UTF-16 file, a value that is no text in the system's encoding would change on the way.
bool CarriedAsText(const std::string& value) {
  std::u16string units;
  return platform::SystemToUtf16(value, units);
}

bool NeedsEncoding(const std::string& key, const std::string& value, bool wide) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return true;
  // Written as they are, these would load as something else once the line is stripped: the
  // marker's decoding, or "[key=value]" as a section header.
  const std::string_view stripped = Strip(value);
  if (stripped.starts_with(kMarker)) return true;
  const std::string_view bare_key = Strip(key);
  if (!bare_key.empty() && bare_key.front() == '[' && !stripped.empty() && stripped.back() == ']')
    return true;
  return wide && !CarriedAsText(value);
}

std::string EncodeValue(const std::string& value) {
  std::string out(kMarker);
  out.reserve(kMarker.size() + 2 * value.size());
  for (unsigned char c : value) {
    out += kHexDigits[c >> 4];
    out += kHexDigits[c & 15];
  }
  return out;
}

std::string DecodeValue(std::string_view text) {
  if (!text.starts_with(kMarker)) return std::string(text);
  std::string_view hex = text.substr(kMarker.size());
  if (hex.size() % 2 != 0) return std::string(text);
  std::string out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexValue(hex[i]), lo = HexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::string(text);
    out += static_cast<char>(hi * 16 + lo);
  }
  return out;
}

// Names come from the program; a line break in one must not start a line of its own.
std::string SafeName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '\r' || c == '\n') c = '?';
  return out;
}

bool ParseDigits(std::string_view digits, unsigned base, std::uint64_t limit, std::uint64_t& out) {
  if (digits.empty()) return false;
  std::uint64_t v = 0;
  for (char c : digits) {
    int d = HexValue(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) return false;
    v = v * base + static_cast<unsigned>(d);
    if (v > limit) return false;
  }
  out = v;
  return true;
}

}  // namespace

IniStore::IniStore(std::string file_name) : file_name_(std::move(file_name)) {
  std::string bytes;
  switch (platform::ReadWholeFile(file_name_, bytes)) {
    case platform::ReadOutcome::kRead: {
      std::string text;
      // What can be decoded is read all the same; only the file is never written over.
      if (!Decode(bytes, text)) damage_ = Damage::kUndecodable;
      LoadFromText(text);
      break;
    }
    case platform::ReadOutcome::kMissing: break;
    case platform::ReadOutcome::kFailed: damage_ = Damage::kUnreadable; break;
  }
}

bool IniStore::Decode(std::string_view bytes, std::string& text) {
  if (bytes.starts_with("\xFF\xFE"))
    encoding_ = Encoding::kUtf16Le;
  else if (bytes.starts_with("\xFE\xFF"))
    encoding_ = Encoding::kUtf16Be;
  if (encoding_ == Encoding::kSystem) {
    text = bytes;
    return true;
  }
  bytes.remove_prefix(2);
  const bool little = encoding_ == Encoding::kUtf16Le;
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
  }
  const bool whole = bytes.size() % 2 == 0;
  return platform::Utf16ToSystem(units, text) && whole;
}

std::string IniStore::Encode(const std::string& text) const {
  if (encoding_ == Encoding::kSystem) return text;
  std::u16string units;
  // Values were made safe in SaveToText; only a name could still lose a character here.
  platform::SystemToUtf16(text, units);
  const bool little = encoding_ == Encoding::kUtf16Le;
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  bytes.reserve(2 + 2 * units.size());
  for (char16_t u : units) {
    const auto low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

void IniStore::LoadFromText(std::string_view text) {
  sections_.clear();
  Section* current = nullptr;
  // A byte-order mark from a UTF-8 editor would otherwise hide the first section header.
  std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    std::size_t next;
    if (end == std::string_view::npos) {
      end = next = text.size();
    } else {
      next = end + 1;
      if (text[end] == '\r' && next < text.size() && text[next] == '\n') ++next;
    }
    std::string_view line = Strip(text.substr(pos, end - pos));
    pos = next;
    if (line.empty() || line.front() == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      sections_.push_back({std::string(Strip(line.substr(1, line.size() - 2))), {}});
      current = &sections_.back();
      continue;
    }
    if (!current) continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      current->lines.push_back({false, std::string(line), {}});
    } else {
      current->lines.push_back({true, std::string(Strip(line.substr(0, eq))),
                                DecodeValue(Strip(line.substr(eq + 1)))});
    }
  }
}

std::string IniStore::SaveToText() const {
  const bool wide = encoding_ != Encoding::kSystem;
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += SafeName(s.name);
    out += ']';
    out += kLineEnd;
    for (const Line& l : s.lines) {
      if (!l.entry) {
        out += l.key;
      } else {
        out += SafeName(l.key);
        out += '=';
        out += NeedsEncoding(l.key, l.value, wide) ? EncodeValue(l.value) : l.value;
      }
      out += kLineEnd;
    }
    out += kLineEnd;
  }
  return out;
}

bool IniStore::UpdateFile(std::string* reason) const {
  std::string why;
  if (damage_ == Damage::kUnreadable) {
    why = "filen kunne ikke leses og blir ikke skrevet over";
  } else if (damage_ == Damage::kUndecodable) {
    why = "filen har tegn som ikke kunne leses og blir ikke skrevet over";
  } else {
    int error = 0;
    if (platform::ReplaceFileContents(file_name_, Encode(SaveToText()), &error)) return true;
    why = platform::SystemErrorText(error);
  }
  if (reason) *reason = why;
  return false;
}

const IniStore::Section* IniStore::FindSection(const std::string& name) const {
  for (auto it = sections_.rbegin(); it != sections_.rend(); ++it)
    if (SameName(it->name, name)) return &*it;
  return nullptr;
}

IniStore::Section* IniStore::FindSection(const std::string& name) {
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

namespace {
template <class SectionT>
auto FindEntry(SectionT* s, const std::string& key) -> decltype(&s->lines.front()) {
  if (!s) return nullptr;
  for (auto it = s->lines.rbegin(); it != s->lines.rend(); ++it)
    if (it->entry && SameName(it->key, key)) return &*it;
  return nullptr;
}
}  // namespace

std::string IniStore::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const Line* l = FindEntry(FindSection(section), key);
  return l ? l->value : def;
}

void IniStore::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back({section, {}});
    s = &sections_.back();
  }
  if (Line* l = FindEntry(s, key)) {
    l->key = key;
    l->value = value;
  } else {
    s->lines.push_back({true, key, value});
  }
}

bool IniStore::ParseInteger(std::string_view text, std::int32_t& value) {
  std::uint64_t v = 0;
  if (text.starts_with('$') ||
      (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))) {
    // Hex is a 32-bit pattern: $FFFFFFFF reads as -1.
    if (!ParseDigits(text.substr(text[0] == '$' ? 1 : 2), 16, 0xFFFFFFFFu, v)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!ParseDigits(text, 10, negative ? 2147483648u : 2147483647u, v)) return false;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v))
                   : static_cast<std::int32_t>(v);
  return true;
}

std::int32_t IniStore::ReadInteger(const std::string& section, const std::string& key,
                                   std::int32_t def) const {
  std::int32_t v;
  return ParseInteger(ReadString(section, key, {}), v) ? v : def;
}

void IniStore::WriteInteger(const std::string& section, const std::string& key,
                            std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

bool IniStore::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniStore::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool IniStore::ValueExists(const std::string& section, const std::string& key) const {
  return FindEntry(FindSection(section), key) != nullptr;
}
