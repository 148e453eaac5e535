// The in-memory INI file: read whole when it is created, changed in memory, written back whole.
//
// The file is kept as its lines, so a save writes back every line it did not change byte for
// byte: comments, blank lines, the lines before the first header, the layout of untouched keys,
// sections nobody reads, each line's own line end. A changed key keeps its line, its spelling
// and the blanks before its value; a new key goes after the last line of its section (before
// the blank lines that close it, and before a block of comments that a blank line parts from
// it and the next header), a new section at the end of the file.
//
// The file is the system's 8-bit text, or UTF-8 behind its byte-order mark, or UTF-16, little
// or big endian, behind its mark, as an editor saves "Unicode"; it is saved back in its
// encoding with its mark. Untouched lines keep their bytes, so a character the system's text
// lacks stops nothing; only a UTF-16 file that is no UTF-16 at all (a surrogate alone, an odd
// last byte) is never written over. (A line behind a UTF-8 mark that is no UTF-8 reads as the
// system's text.)
//
// Reading follows the other programs that share the file, which use the Windows profile
// functions: a line that begins with "[" and has a "]" is a header, its name the text up to
// the last "]"; lines before the first header form the section with the empty name; a line
// beginning with ";" is a comment; other lines are keys, with their value after the first "=".
// Names, keys and values are stripped of blanks (space, tab, CR, LF, VT, FF and the DOS end of
// file, ^Z). One pair of matching quotes ("..." or '...') around a value is taken off. Names
// and keys compare without regard to ASCII letter case, and of repeated sections and keys the
// first is the one read and written; a key line without "=" reads as absent and hides a later
// line of the same key, as it does for those programs.
//
// Values a line cannot carry at all, those holding CR, LF or NUL, are written as the marker
// "{{hex}}" followed by two lowercase hex digits per byte, e.g. "pw={{hex}}0d0a41"; so are the
// few that a line would give back as something else (a value that begins with the marker, one
// that would make "[key=value]" a header), and in a UTF-8 or UTF-16 file a value that is no
// text in the system's encoding. A value whose ends are a matching pair of quotes is written
// inside one more pair, so that every reader gives it back with its quotes. Every other value
// is written unchanged; its outer blanks are stripped on loading, as for any line. In section names and
// keys, which come from the program, a CR or LF is written as "?" so that no name can start a
// line of its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IniStore {
 public:
  // A key line of a section as it reads: an entry, or a line without "=" (no value).
  struct Line {
    bool entry = true;
    std::string key;
    std::string value;
    bool operator==(const Line&) const = default;
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
    bool operator==(const Section&) const = default;
  };

  IniStore() = default;
  // Loads the file; a missing file gives an empty store.
  explicit IniStore(std::string file_name);

  const std::string& FileName() const { return file_name_; }
  // Replaces the contents by those of a file holding these bytes; false when they are no text
  // in their encoding (a UTF-16 file with a surrogate alone or an odd last byte), read as far
  // as they go.
  bool Load(std::string_view contents);
  // The bytes a save writes.
  std::string Contents() const;
  // Writes the file from memory; false, with the reason, when it could not be written. A file
  // that existed but could not be read or decoded when the store was created is never written
  // over.
  bool UpdateFile(std::string* reason = nullptr) const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // Memory only. A value the key already reads as leaves its line as it is.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t def) const;
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // Every section in the order of the file, repeated ones too, with its key lines; the lines
  // before the first header are the section "" when they hold any.
  std::vector<Section> Sections() const;

  bool operator==(const IniStore& other) const { return Sections() == other.Sections(); }

  // The integer at the start of a value: decimal with an optional sign, hex after "$", or
  // after 0x/0X; what follows the digits is ignored (a remark after a number). False when the
  // value does not begin with one, or it does not fit in 32 bits.
  static bool ParseInteger(std::string_view text, std::int32_t& value);

 private:
  enum class Kind { kBlank, kComment, kHeader, kEntry, kBare };
  enum class Encoding { kSystem, kUtf8, kUtf16Le, kUtf16Be };
  // One line of the file: its bytes as they are on disk, and how it reads.
  struct RawLine {
    std::string bytes;  // without its line end; UTF-16 units in the file's byte order
    std::string end;    // its line end as on disk; empty for a last line without one
    Kind kind = Kind::kBlank;
    std::string name;   // the header's name, or the key
    std::string value;  // an entry's value as read
    std::size_t value_at = 0;  // bytes before the value: kept when the value changes
  };
  // The lines of one section: [begin, end), after its header.
  struct Span {
    std::size_t begin = 0, end = 0;
  };

  RawLine Parsed(std::string bytes, std::string end) const;
  bool FindSection(const std::string& name, Span& span) const;
  const RawLine* FindKey(const std::string& section, const std::string& key) const;
  std::size_t InsertionPoint(const Span& span) const;
  void InsertLine(std::size_t at, std::string_view text);
  // System text in the file's encoding.
  std::string Raw(std::string_view text) const;
  bool Wide() const {
    return encoding_ == Encoding::kUtf16Le || encoding_ == Encoding::kUtf16Be;
  }

  std::string file_name_;
  Encoding encoding_ = Encoding::kSystem;
  enum class Damage { kNone, kUnreadable, kUndecodable } damage_ = Damage::kNone;
  std::string mark_;        // the byte-order mark the file begins with
  std::string line_end_;    // the line end new lines get: the file's first one, else CR LF
  std::vector<RawLine> lines_;
  std::string tail_;        // an odd last byte of a UTF-16 file
};
