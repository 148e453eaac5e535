// The in-memory INI file: read whole when it is created, changed in memory, written back whole.
//
// On disk: "[name]" headers, "key=value" entry lines, CR LF line ends when saved (CR LF, LF or a
// lone CR when loaded). The file is the system's 8-bit text (a UTF-8 byte-order mark at the
// start is skipped, so an editor's mark does not hide the first header), or UTF-16 (little or
// big endian) behind its byte-order mark, as an editor saves "Unicode"; such a file is saved
// back in the same encoding with its mark. Loading strips every line of blanks and control
// characters at both ends, drops empty lines, comments (";") and lines before the first header,
// and keeps a line without "=" (it matches no key). Section names and keys compare without
// regard to ASCII letter case; of repeated names the last one is read and written.
//
// Values a line cannot carry at all, those holding CR, LF or NUL, are written as the marker
// "{{hex}}" followed by two lowercase hex digits per byte, e.g. "pw={{hex}}0d0a41"; so are the
// few that a line would give back as something else (a value that begins with the marker, or
// one that would close "[key=value]" into a section header), and in a UTF-16 file a value that
// is no text in the system's encoding. The loader decodes a value that is the marker and an
// even number of hex digits and nothing else; any other value is read as it stands. Every
// other value is written unchanged, as the other programs reading the file expect; its outer
// blanks are stripped on loading, as for any line. In section names and keys, which come from
// the program, a CR or LF is written as "?" so that no name can start a line of its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class IniStore {
 public:
  // One line of a section: an entry, or a line without "=" kept as it was read.
  struct Line {
    bool entry = true;
    std::string key;    // the whole stripped line when not an entry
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
  // Replaces the contents by those of the text.
  void LoadFromText(std::string_view text);
  // The file's text, before it is encoded for a UTF-16 file.
  std::string SaveToText() const;
  // Rewrites the whole file from memory; false, with the reason, when it could not be
  // written. A file that existed but could not be read or decoded when the store was created
  // is never written over.
  bool UpdateFile(std::string* reason = nullptr) const;

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  std::int32_t ReadInteger(const std::string& section, const std::string& key,
                           std::int32_t def) const;
  void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  const std::vector<Section>& Sections() const { return sections_; }

  bool operator==(const IniStore& other) const { return sections_ == other.sections_; }

  // The integer reading of a value: decimal with an optional sign, hex after "$", or after
  // 0x/0X when the text is longer than two characters; false when it is no 32-bit integer.
  static bool ParseInteger(std::string_view text, std::int32_t& value);

 private:
  const Section* FindSection(const std::string& name) const;
  Section* FindSection(const std::string& name);

  enum class Encoding { kSystem, kUtf16Le, kUtf16Be };
  // The file's bytes as text; false when they are no text in their encoding.
  bool Decode(std::string_view bytes, std::string& text);
  std::string Encode(const std::string& text) const;

  std::string file_name_;
  Encoding encoding_ = Encoding::kSystem;
  enum class Damage { kNone, kUnreadable, kUndecodable } damage_ = Damage::kNone;
  std::vector<Section> sections_;
};
