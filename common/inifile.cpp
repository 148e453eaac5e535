#include "common/inifile.h"

#include <utility>

#include "platform/ascii.h"
#include "platform/syserror.h"
#include "platform/utf16.h"
#include "platform/wholefile.h"
#include "platform/widetext.h"

namespace {

constexpr std::string_view kMarker = "{{hex}}";
constexpr char kHexDigits[] = "0123456789abcdef";

// The blanks the Windows profile functions strip: white space and the DOS end of file.
bool IsBlank(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A; }

std::string_view Strip(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && IsBlank(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool SameName(std::string_view a, std::string_view b) { return platform::SameAsciiFolded(a, b); }

bool Quoted(std::string_view v) {
  return v.size() > 1 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// The code units of a line on disk: bytes (of the system's text, or of UTF-8 behind its
// mark), or UTF-16 units in the file's byte order.
class Units {
 public:
  Units(std::string_view bytes, bool wide, bool little, bool utf8 = false)
      : bytes_(bytes), width_(wide ? 2 : 1), little_(little), utf8_(utf8) {}
  std::size_t size() const { return bytes_.size() / width_; }
  std::size_t width() const { return width_; }
  char16_t operator[](std::size_t i) const {
    if (width_ == 1) return static_cast<unsigned char>(bytes_[i]);
    return platform::Utf16UnitAt(bytes_, i, little_);
  }
  // Units [begin, end) as the system's text; a character it lacks reads as its stand-in.
  std::string Text(std::size_t begin, std::size_t end) const {
    std::u16string units;
    if (width_ == 1) {
      const std::string_view bytes = bytes_.substr(begin, end - begin);
      // Bytes that are no UTF-8 are taken for the system's text, as in a file without a mark.
      if (!utf8_ || !platform::Utf8ToUtf16(bytes, units)) return std::string(bytes);
    } else {
      platform::Utf16FromBytes(bytes_.substr(2 * begin, 2 * (end - begin)), little_, units);
    }
    std::string text;
    platform::Utf16ToSystem(units, text);
    return text;
  }

 private:
  std::string_view bytes_;
  std::size_t width_;
  bool little_;
  bool utf8_;
};

// In a file that is not in the system's text, a value that is no text in the system's encoding
// would change on the way.
bool CarriedAsText(const std::string& value) {
  std::u16string units;
  return platform::SystemToUtf16(value, units);
}

bool NeedsEncoding(std::string_view key, const std::string& value, bool converted) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return true;
  // Written as they are, these would load as something else: the marker's decoding, or
  // "[key=value]" as a section header.
  if (Strip(value).starts_with(kMarker)) return true;
  const std::string_view bare_key = Strip(key);
  if (!bare_key.empty() && bare_key.front() == '[' && value.find(']') != std::string::npos)
    return true;
  return converted && !CarriedAsText(value);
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

// The value as it stands on the line after "=" for the key.
std::string ValueText(std::string_view key, const std::string& value, bool converted) {
  if (NeedsEncoding(key, value, converted)) return EncodeValue(value);
  // Every reader takes one pair of quotes off; one more pair gives the value back whole.
  if (Quoted(Strip(value))) return '"' + value + '"';
  return value;
}

bool DecodeValue(std::string_view text, std::string& out) {
  std::string_view hex = text.substr(kMarker.size());
  if (hex.size() % 2 != 0) return false;
  out.clear();
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = platform::HexDigitValue(hex[i]), lo = platform::HexDigitValue(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// What a value stripped of its blanks reads as.
std::string ReadValue(std::string text) {
  std::string decoded;
  if (text.starts_with(kMarker) && DecodeValue(text, decoded)) return decoded;
  if (Quoted(text)) return text.substr(1, text.size() - 2);
  return text;
}

// Names come from the program; a line break in one must not start a line of its own.
std::string SafeName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '\r' || c == '\n') c = '?';
  return out;
}

// Digits from text[i] on, as many as there are; false for none, or past limit.
bool ParseDigits(std::string_view text, std::size_t i, unsigned base, std::uint64_t limit,
                 std::uint64_t& out) {
  std::uint64_t v = 0;
  const std::size_t first = i;
  for (; i < text.size(); ++i) {
    const int d = platform::HexDigitValue(text[i]);
    if (d < 0 || static_cast<unsigned>(d) >= base) break;
    v = v * base + static_cast<unsigned>(d);
    if (v > limit) return false;
  }
  out = v;
  return i > first;
}

}  // namespace

IniStore::IniStore(std::string file_name) : file_name_(std::move(file_name)) {
  std::string bytes;
  switch (platform::ReadWholeFile(file_name_, bytes)) {
    case platform::ReadOutcome::kRead:
      // What can be decoded is read all the same; only the file is never written over.
      if (!Load(bytes)) damage_ = Damage::kUndecodable;
      break;
    case platform::ReadOutcome::kMissing: break;
    case platform::ReadOutcome::kFailed: damage_ = Damage::kUnreadable; break;
  }
}

bool IniStore::Load(std::string_view contents) {
  lines_.clear();
  mark_.clear();
  tail_.clear();
  encoding_ = Encoding::kSystem;
  if (contents.starts_with("\xFF\xFE"))
    encoding_ = Encoding::kUtf16Le;
  else if (contents.starts_with("\xFE\xFF"))
    encoding_ = Encoding::kUtf16Be;
  else if (contents.starts_with("\xEF\xBB\xBF"))
    encoding_ = Encoding::kUtf8;
  mark_ = contents.substr(0, Wide() ? 2 : encoding_ == Encoding::kUtf8 ? 3 : 0);
  contents.remove_prefix(mark_.size());
  bool whole = true;
  if (Wide() && contents.size() % 2 != 0) {
    tail_ = contents.substr(contents.size() - 1);
    contents.remove_suffix(1);
    whole = false;
  }
  const Units units(contents, Wide(), encoding_ == Encoding::kUtf16Le);  // line ends only
  if (Wide()) {
    std::u16string all;
    platform::Utf16FromBytes(contents, encoding_ == Encoding::kUtf16Le, all);
    std::string scratch;
    if (!platform::Utf16ToUtf8(all, scratch)) whole = false;  // a surrogate alone
  }
  const std::size_t w = units.width();
  line_end_.clear();
  std::size_t pos = 0;
  while (pos < units.size()) {
    std::size_t end = pos;
    while (end < units.size() && units[end] != '\r' && units[end] != '\n') ++end;
    std::size_t next = end;
    if (next < units.size()) {
      ++next;
      if (units[end] == '\r' && next < units.size() && units[next] == '\n') ++next;
    }
    std::string line_end(contents.substr(end * w, (next - end) * w));
    if (line_end_.empty()) line_end_ = line_end;
    lines_.push_back(Parsed(std::string(contents.substr(pos * w, (end - pos) * w)), line_end));
    pos = next;
  }
  if (line_end_.empty()) line_end_ = Raw("\r\n");
  return whole;
}

IniStore::RawLine IniStore::Parsed(std::string bytes, std::string end) const {
  RawLine l;
  const Units u(bytes, Wide(), encoding_ == Encoding::kUtf16Le, encoding_ == Encoding::kUtf8);
  auto skip = [&](std::size_t b, std::size_t e) {
    while (b < e && IsBlank(u[b])) ++b;
    return b;
  };
  auto back = [&](std::size_t b, std::size_t e) {
    while (e > b && IsBlank(u[e - 1])) --e;
    return e;
  };
  const std::size_t b = skip(0, u.size()), e = back(b, u.size());
  if (b == e) {
    l.kind = Kind::kBlank;
  } else if (u[b] == ';') {
    l.kind = Kind::kComment;
  } else {
    std::size_t close = e;
    if (u[b] == '[')
      while (close > b + 1 && u[close - 1] != ']') --close;
    if (u[b] == '[' && close > b + 1) {
      // The name ends at the last "]": what follows it on the line is ignored.
      l.kind = Kind::kHeader;
      const std::size_t nb = skip(b + 1, close - 1);
      l.name = u.Text(nb, back(nb, close - 1));
    } else {
      std::size_t eq = b;
      while (eq < e && u[eq] != '=') ++eq;
      if (eq == e) {
        l.kind = Kind::kBare;
        l.name = u.Text(b, e);
      } else {
        l.kind = Kind::kEntry;
        l.name = u.Text(b, back(b, eq));
        const std::size_t vb = skip(eq + 1, e);
        l.value = ReadValue(u.Text(vb, e));
        l.value_at = (vb < e ? vb : eq + 1) * u.width();
      }
    }
  }
  l.bytes = std::move(bytes);
  l.end = std::move(end);
  return l;
}

std::string IniStore::Raw(std::string_view text) const {
  if (encoding_ == Encoding::kSystem) return std::string(text);
  std::u16string units;
  // Values were made safe in ValueText; only a name could still lose a character here.
  platform::SystemToUtf16(text, units);
  if (encoding_ == Encoding::kUtf8) {
    std::string bytes;
    platform::Utf16ToUtf8(units, bytes);
    return bytes;
  }
  std::string bytes;
  platform::AppendUtf16Bytes(bytes, units, encoding_ == Encoding::kUtf16Le);
  return bytes;
}

std::string IniStore::Contents() const {
  std::size_t size = mark_.size() + tail_.size();
  for (const RawLine& l : lines_) size += l.bytes.size() + l.end.size();
  std::string out;
  out.reserve(size);
  out += mark_;
  for (const RawLine& l : lines_) {
    out += l.bytes;
    out += l.end;
  }
  out += tail_;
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
    if (platform::ReplaceFileContents(file_name_, Contents(), &error)) return true;
    why = platform::SystemErrorText(error);
  }
  if (reason) *reason = why;
  return false;
}

bool IniStore::FindSection(const std::string& name, Span& span) const {
  const std::string_view wanted = Strip(name);
  std::size_t i = 0;
  // The lines before the first header are the section "", there even when there are none.
  bool found = wanted.empty();
  if (!found) {
    for (; i < lines_.size(); ++i)
      if (lines_[i].kind == Kind::kHeader && SameName(lines_[i].name, wanted)) break;
    if (i == lines_.size()) return false;
    ++i;
  }
  span.begin = i;
  while (i < lines_.size() && lines_[i].kind != Kind::kHeader) ++i;
  span.end = i;
  return true;
}

const IniStore::RawLine* IniStore::FindKey(const std::string& section,
                                           const std::string& key) const {
  Span span;
  if (!FindSection(section, span)) return nullptr;
  const std::string_view wanted = Strip(key);
  for (std::size_t i = span.begin; i < span.end; ++i) {
    const RawLine& l = lines_[i];
    if ((l.kind == Kind::kEntry || l.kind == Kind::kBare) && SameName(l.name, wanted)) return &l;
  }
  return nullptr;
}

std::size_t IniStore::InsertionPoint(const Span& span) const {
  auto blank = [&](std::size_t i) { return lines_[i - 1].kind == Kind::kBlank; };
  std::size_t at = span.end;
  while (at > span.begin && blank(at)) --at;
  if (span.end < lines_.size()) {
    // Comments that a blank line parts from the section above belong to the next header.
    std::size_t c = at;
    while (c > span.begin && lines_[c - 1].kind == Kind::kComment) --c;
    if (c < at && c > span.begin && blank(c)) {
      at = c;
      while (at > span.begin && blank(at)) --at;
    }
  }
  return at;
}

void IniStore::InsertLine(std::size_t at, std::string_view text) {
  if (at == lines_.size() && !lines_.empty() && lines_.back().end.empty())
    lines_.back().end = line_end_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Parsed(Raw(text), line_end_));
}

std::string IniStore::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const RawLine* l = FindKey(section, key);
  return l && l->kind == Kind::kEntry ? l->value : def;
}

void IniStore::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  const std::string name = SafeName(section), k = SafeName(key);
  if (line_end_.empty()) line_end_ = Raw("\r\n");
  Span span;
  if (!FindSection(name, span)) {
    // A blank line parts the new section from the one above and closes it, as in a file
    // the program wrote from scratch.
    std::size_t at = lines_.size();
    if (!lines_.empty() && lines_.back().kind != Kind::kBlank) InsertLine(at++, "");
    InsertLine(at++, "[" + name + "]");
    InsertLine(at++, k + "=" + ValueText(k, value, encoding_ != Encoding::kSystem));
    InsertLine(at, "");
    return;
  }
  if (const RawLine* found = FindKey(name, k)) {
    RawLine& l = lines_[static_cast<std::size_t>(found - lines_.data())];
    if (l.kind == Kind::kEntry && l.value == value) return;
    std::string bytes;
    if (l.kind == Kind::kEntry) {
      bytes = l.bytes.substr(0, l.value_at);
    } else {
      // The key as it stands, without the blanks after it, then "=".
      const Units u(l.bytes, Wide(), encoding_ == Encoding::kUtf16Le);
      std::size_t e = u.size();
      while (e > 0 && IsBlank(u[e - 1])) --e;
      bytes = l.bytes.substr(0, e * u.width()) + Raw("=");
    }
    bytes += Raw(ValueText(l.name, value, encoding_ != Encoding::kSystem));
    l = Parsed(std::move(bytes), std::move(l.end));
    return;
  }
  InsertLine(InsertionPoint(span), k + "=" + ValueText(k, value, encoding_ != Encoding::kSystem));
}

bool IniStore::ParseInteger(std::string_view text, std::int32_t& value) {
  std::uint64_t v = 0;
  const bool dollar = text.starts_with('$');
  if (dollar || (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                 platform::HexDigitValue(text[2]) >= 0)) {
    // Hex is a 32-bit pattern: $FFFFFFFF reads as -1.
    if (!ParseDigits(text, dollar ? 1 : 2, 16, 0xFFFFFFFFu, v)) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    return true;
  }
  const bool negative = text.starts_with('-');
  const std::size_t first = negative || text.starts_with('+') ? 1 : 0;
  if (!ParseDigits(text, first, 10, negative ? 2147483648u : 2147483647u, v)) return false;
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
  Span span;
  return FindSection(section, span);
}

bool IniStore::ValueExists(const std::string& section, const std::string& key) const {
  const RawLine* l = FindKey(section, key);
  return l && l->kind == Kind::kEntry;
}

std::vector<IniStore::Section> IniStore::Sections() const {
  std::vector<Section> out(1);
  for (const RawLine& l : lines_) {
    if (l.kind == Kind::kHeader)
      out.push_back({l.name, {}});
    else if (l.kind == Kind::kEntry || l.kind == Kind::kBare)
      out.back().lines.push_back({l.kind == Kind::kEntry, l.name, l.value});
  }
  if (out.front().lines.empty()) out.erase(out.begin());
  return out;
}
