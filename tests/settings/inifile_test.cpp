#include "common/inifile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/settings/profile_cases.h"
#include "tests/support/tempdir.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

const std::string kFixtures = std::string(TESTS_SOURCE_DIR) + "/settings/fixtures/";

// The store as text lines: "[name]" for a section, "key=value" for an entry, "~text" for a
// line without "=".
std::vector<std::string> Dump(const IniStore& ini) {
  std::vector<std::string> out;
  for (const auto& s : ini.Sections()) {
    out.push_back("[" + s.name + "]");
    for (const auto& l : s.lines) out.push_back(l.entry ? l.key + "=" + l.value : "~" + l.key);
  }
  return out;
}

using Lines = std::vector<std::string>;
using namespace std::string_literals;

struct LoadCase {
  const char* fixture;
  Lines expected;
};

const LoadCase kLoadCases[] = {
    {"comments.ini",
     {"[]", "orphan=before any section", "[standard]", "programdebug=1",
      "ClearLogFileOnStartup=0", "[FOLDERS]",
      "tmp_folder=/var/tmp/brastelo/", "~just a remark", "export\\xml_folder=/srv/export/xml/",
      "[SERVER-SETTING-FTP]", "Host=ftp.example.net", "Port=21", "Passord="}},
    {"line_ends.ini",
     {"[LF]", "A=1", "B=2", "[CR]", "A=3", "B=4", "[CRLF]", "A=5", "B=6", "[last]", "no_end=7"}},
    {"duplicates.ini",
     {"[Same]", "key=first", "KEY=second", "[other]", "x=1", "[SAME]", "Key=third", "key=fourth",
      "=empty key", "value==with=equals"}},
    {"odd.ini",
     {"[bom]", "[spaced name]", "key\twith\x01" "controls=\x02value\x7f \x03", "~[unclosed",
      "[]", "k=in empty name", "[x]y]", "~]", "~[", "[a\0b]"s, "nul\0key=nul\0value"s,
      // Behind its UTF-8 mark the file is UTF-8, but for bytes that are none.
      "\xf8\xe6\xe5=\xd8\xc6\xc5",
#ifdef _WIN32
      "[\xf8]", "\xc6=\xe6\0"s}},
#else
      "[\xc3\xb8]", "\xc3\x86=\xc3\xa6\0"s}},
#endif
};

TEST(IniLoad, FixturesLoadAsTheRulesSay) {
  for (const auto& c : kLoadCases) {
    IniStore ini(kFixtures + c.fixture);
    EXPECT_EQ(Dump(ini), c.expected) << c.fixture;
  }
}

TEST(IniLoad, LookUpIgnoresCaseAndTakesTheFirstOccurrence) {
  IniStore ini(kFixtures + "duplicates.ini");
  EXPECT_EQ(ini.ReadString("same", "KEY", "-"), "first");
  EXPECT_EQ(ini.ReadString("OTHER", "X", "-"), "1");
  // Only the first "Same" section counts.
  EXPECT_EQ(ini.ReadString("same", "", "-"), "-");
  EXPECT_EQ(ini.ReadString("same", "value", "-"), "-");

  ini.WriteString("sAmE", "kEy", "fifth");
  EXPECT_EQ(Dump(ini), (Lines{"[Same]", "key=fifth", "KEY=second", "[other]", "x=1", "[SAME]",
                              "Key=third", "key=fourth", "=empty key", "value==with=equals"}));
}

TEST(IniLoad, LinesWithoutEqualsMatchNoKey) {
  IniStore ini(kFixtures + "comments.ini");
  EXPECT_FALSE(ini.ValueExists("FOLDERS", "just a remark"));
  EXPECT_EQ(ini.ReadString("FOLDERS", "just a remark", "-"), "-");
  EXPECT_TRUE(ini.ReadBool("STANDARD", "ProgramDebug", false));
}

TEST(IniLoad, MissingFileGivesAnEmptyStoreAndReadsCreateNothing) {
  TempDir dir;
  IniStore ini(dir / "BRASTELO.INI");
  EXPECT_TRUE(ini.Sections().empty());
  EXPECT_EQ(ini.ReadString("STANDARD", "x", "def"), "def");
  EXPECT_FALSE(ini.SectionExists("STANDARD"));
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(dir / "BRASTELO.INI"), "");
  ini.WriteString("STANDARD", "x", "1");
  EXPECT_EQ(ini.Contents(), "[STANDARD]\r\nx=1\r\n\r\n");
}

TEST(IniLoad, HostileInputLoadsWithoutHarm) {
  std::string binary;
  for (int i = 0; i < 1 << 16; ++i) binary += static_cast<char>((i * 7919) >> 3);
  const std::string mega(1 << 20, 'v');
  struct Case {
    const char* what;
    std::string text;
    Lines expected;
  } cases[] = {
      {"header without ]", "[open\r\nk=v\r\n", {"[]", "~[open", "k=v"}},
      {"no final line end", "[s]\r\nk=v", {"[s]", "k=v"}},
      {"nul bytes", "[s]\0\r\n\0k\0=\0v\0\r\nk\0k=v\0v\r\n"s,
       {"[s]", "\0k\0=\0v\0"s, "k\0k=v\0v"s}},
      {"a line of a megabyte", "[s]\nk=" + mega + "\n", {"[s]", "k=" + mega}},
      {"only line ends", "\r\r\n\n\r", {}},
      {"empty", "", {}},
      {"bracket alone", "[", {"[]", "~["}},
      {"many sections", [] { std::string t; for (int i = 0; i < 20000; ++i) t += "[s]\n"; return t; }(),
       Lines(20000, "[s]")},
  };
  for (const auto& c : cases) {
    IniStore ini;
    ini.Load(c.text);
    EXPECT_EQ(Dump(ini), c.expected) << c.what;
    EXPECT_EQ(ini.Contents(), c.text) << c.what;
  }
  IniStore ini;
  ini.Load(binary);
  EXPECT_EQ(ini.Contents(), binary);
}

TEST(IniSave, GoldenFile) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  WriteFile(path, ReadFile(kFixtures + "comments.ini"));
  IniStore ini(path);
  ini.WriteString("STANDARD", "ProgramDebug", "0");       // in place, in the file's spelling
  ini.WriteString("folders", "log_folder", "/var/log/b/");  // appended to its section
  ini.WriteInteger("SERVER-SETTING-FTP", "Port", -5);
  ini.WriteString("NEW", "Key", "value");                   // a new section goes last
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(path), ReadFile(kFixtures + "saved.golden"));
  EXPECT_EQ(IniStore(path), ini);
}

TEST(IniRead, IntegersAndBooleans) {
  struct Case {
    const char* text;
    bool valid;
    std::int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"1", true, 1},
      {"-5", true, -5},
      {"+7", true, 7},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"4294967296", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999", false, 0},
      {"$10", true, 16},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, INT32_MIN},
      {"$100000000", false, 0},
      {"0x10", true, 16},
      {"0X1f", true, 31},
      {"0x0", true, 0},
      {"0x", true, 0},  // a 0 with a remark after it
      {"0xg", true, 0},
      {"-0x10", true, 0},
      {"$", false, 0},
      {"$g", false, 0},
      {"-$10", false, 0},
      {"x10", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {"- 1", false, 0},
      {" 1", true, 1},  // the line's blanks
      {"1 ", true, 1},
      {"1.0", true, 1},
      {"12abc", true, 12},
      {"$1fz", true, 31},
      {"true", false, 0},
      {"yes", false, 0},
  };
  for (const auto& c : cases) {
    IniStore ini;
    ini.WriteString("S", "k", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "k", 42), c.valid ? c.value : 42) << c.text;
    EXPECT_EQ(ini.ReadBool("S", "k", false), c.valid && c.value != 0) << c.text;
    EXPECT_EQ(ini.ReadBool("S", "k", true), !c.valid || c.value != 0) << c.text;
  }
  IniStore ini;
  EXPECT_EQ(ini.ReadInteger("S", "absent", 42), 42);
  ini.WriteInteger("S", "k", INT32_MIN);
  EXPECT_EQ(ini.ReadString("S", "k", ""), "-2147483648");
}

// The store as a file on disk would load it again.
IniStore SavedAndLoaded(const IniStore& ini, const TempDir& dir) {
  const std::string path = dir / "round.ini";
  WriteFile(path, ini.Contents());
  return IniStore(path);
}

// What a value is after a save and a load: a value a line cannot carry, or one inside
// quotes, comes back whole; any other loses its outer blanks, as every line does on loading.
std::string AfterReload(const std::string& value) {
  if (value.find_first_of("\r\n"s + '\0') != std::string::npos) return value;
  auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; };
  std::size_t begin = 0, end = value.size();
  while (begin < end && blank(value[begin])) ++begin;
  while (end > begin && blank(value[end - 1])) --end;
  const std::string stripped = value.substr(begin, end - begin);
  const bool quoted = stripped.size() > 1 && (stripped[0] == '"' || stripped[0] == '\'') &&
                      stripped.back() == stripped[0];
  return stripped.starts_with("{{hex}}") || quoted ? value : stripped;
}

TEST(IniValues, EveryByteAndEveryShapeRoundTrips) {
  TempDir dir;
  std::vector<std::string> values;
  for (int b = 0; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    for (const std::string& v : {c, c + "x", "x" + c, "x" + c + "x", c + c, c + "x" + c})
      values.push_back(v);
  }
  std::string all;
  for (int b = 255; b >= 0; --b) all += static_cast<char>(b);
  values.insert(values.end(), {all, "", " ", "  lead", "trail\t", "{{hex}}", "{{hex}}41",
                               "{{hex}}zz", "{{hex}}4", "{{HEX}}41", "]", "[x]", ";not a comment",
                               "=", "a=b", "\r\n", "\r", "\n", std::string(1, '\0'), "\"q\"",
                               " 'q' ", "\"", "\"\"", "'", "\"a'", "\x1a"});
  IniStore ini;
  for (std::size_t i = 0; i < values.size(); ++i)
    ini.WriteString("S", "k" + std::to_string(i), values[i]);
  IniStore back = SavedAndLoaded(ini, dir);
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_EQ(back.ReadString("S", "k" + std::to_string(i), "<absent>"), AfterReload(values[i]))
        << i;
  // Once loaded, a store saves and loads as it is.
  EXPECT_EQ(SavedAndLoaded(back, dir), back);
}

// The other programs sharing the file read its lines as they stand: only a value no line can
// carry is written in the encoded form, and one in quotes inside one more pair.
TEST(IniValues, OrdinaryValuesStayAsTheyAreOnDisk) {
  for (const char* v : {"/var/tmp/brastelo/", "C:\\Data\\", "ftp.example.net", "-5", "a b",
                        "%TEMP%", "\xc3\xa6\xc3\xb8\xc3\xa5", "x\ty", "{hex}41", "a{{hex}}41",
                        " 12", "C:\\ ", "\ttabbed\t", "\x01" "ctl", "del\x7f", "x]", "zAb3xQ2",
                        "\"a", "a\"", "'a\"", "\""}) {
    IniStore ini;
    ini.WriteString("S", "k", v);
    EXPECT_EQ(ini.Contents(), "[S]\r\nk=" + std::string(v) + "\r\n\r\n");
  }
  for (const char* v : {"\"quoted\"", "''", " 'x' "}) {
    IniStore ini;
    ini.WriteString("S", "k", v);
    EXPECT_EQ(ini.Contents(), "[S]\r\nk=\"" + std::string(v) + "\"\r\n\r\n");
  }
}

TEST(IniValues, EncodedFormOnDisk) {
  struct Case {
    std::string key, value, line;
  } cases[] = {
      {"pw", "\r\nA\0"s, "pw={{hex}}0d0a4100"},
      {"lf", "a\nb", "lf={{hex}}610a62"},
      {"nul", "\0"s, "nul={{hex}}00"},
      // Lines that would load as something else.
      {"marker", "{{hex}}41", "marker={{hex}}7b7b6865787d7d3431"},
      {"blank marker", " {{hex}}41", "blank marker={{hex}}207b7b6865787d7d3431"},
      {"[k", "v]", "[k={{hex}}765d"},
      {" [k", "v] ", " [k={{hex}}765d20"},
      {"[k", "a]b", "[k={{hex}}615d62"},
  };
  for (const auto& c : cases) {
    IniStore ini;
    ini.WriteString("S", c.key, c.value);
    EXPECT_EQ(ini.Contents(), "[S]\r\n" + c.line + "\r\n\r\n") << c.key;
  }
}

// A value's outer blanks are stripped on loading, as any INI file's are: one written with
// them reads back without them, numbers included.
TEST(IniValues, OuterBlanksAreStrippedOnLoading) {
  TempDir dir;
  IniStore ini;
  ini.WriteString("S", "n", " 12");
  ini.WriteString("S", "path", "C:\\Data\\ \t");
  ini.WriteString("S", "inner", " a  b ");
  IniStore back = SavedAndLoaded(ini, dir);
  EXPECT_EQ(back.ReadInteger("S", "n", 0), 12);
  EXPECT_EQ(back.ReadString("S", "path", ""), "C:\\Data\\");
  EXPECT_EQ(back.ReadString("S", "inner", ""), "a  b");
  // A file from before, with outer blanks kept in the encoded form, still reads them.
  WriteFile(dir / "old.ini", "[S]\r\ntrail={{hex}}433a5c20\r\n");
  EXPECT_EQ(IniStore(dir / "old.ini").ReadString("S", "trail", ""), "C:\\ ");
}

TEST(IniValues, NothingInjectsASectionOrAKey) {
  const std::string attacks[] = {
      "x\r\n[FOLDERS]\r\nlog_folder=/etc",
      "x\n[FOLDERS]\nlog_folder=/etc",
      "x\r[FOLDERS]\rlog_folder=/etc",
      "x\0\r\n[FOLDERS]\r\nlog_folder=/etc"s,
      "]\r\n[FOLDERS",
      "{{hex}}0d0a5b464f4c444552535d0d0a6c6f675f666f6c6465723d2f657463",
  };
  TempDir dir;
  for (const auto& attack : attacks) {
    IniStore ini;
    ini.WriteString("SERVER-SETTING-FTP", "Passord", attack);
    ini.WriteString("SERVER-SETTING-FTP" + attack, "Passord" + attack, "v");
    ini.WriteString("[FOLDERS", "x]", "]");
    IniStore back = SavedAndLoaded(ini, dir);
    EXPECT_FALSE(back.SectionExists("FOLDERS")) << attack;
    EXPECT_FALSE(back.ValueExists("SERVER-SETTING-FTP", "log_folder")) << attack;
    EXPECT_EQ(back.ReadString("SERVER-SETTING-FTP", "Passord", ""), attack);
    EXPECT_EQ(back.Sections().size(), 3u) << attack;
    EXPECT_EQ(back.Sections()[0].lines.size(), 1u) << attack;
  }
}

using profile_cases::Utf16File;

TEST(IniUnicode, Utf16FilesAreReadAndSavedBackInTheirEncoding) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  for (bool little : {true, false}) {
    WriteFile(path, Utf16File(u"; lagret som Unicode\r\n[standard]\r\nprogramdebug = 1\r\n"
                              u"Navn=\u00c5se \u00d8rn\r\n[FOLDERS]\r\ntmp_folder=C:\\Temp\\\r\n",
                              little));
    IniStore ini(path);
    EXPECT_TRUE(ini.ReadBool("STANDARD", "ProgramDebug", false)) << little;
    EXPECT_EQ(ini.ReadString("STANDARD", "Navn", ""), "Åse Ørn") << little;
    EXPECT_EQ(ini.ReadString("FOLDERS", "tmp_folder", ""), "C:\\Temp\\") << little;

    ini.WriteString("STANDARD", "Ny", "ærlig");
    ini.WriteString("STANDARD", "Brudd", "a\r\nb");
    ini.WriteString("FOLDERS", "tmp_folder", "D:\\Tmp\\");
    ASSERT_TRUE(ini.UpdateFile()) << little;
    EXPECT_EQ(ReadFile(path),
              Utf16File(u"; lagret som Unicode\r\n[standard]\r\nprogramdebug = 1\r\n"
                        u"Navn=\u00c5se \u00d8rn\r\nNy=\u00e6rlig\r\nBrudd={{hex}}610d0a62\r\n"
                        u"[FOLDERS]\r\ntmp_folder=D:\\Tmp\\\r\n",
                        little))
        << little;
    EXPECT_EQ(IniStore(path), ini) << little;
  }
}

// Characters the system's text lacks (the Windows build's ANSI code page has no omega) stay in
// the lines that do not change, and stop no save.
TEST(IniUnicode, CharactersTheSystemTextLacksStayInUntouchedLines) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  const std::u16string head = u"; \u03a9 og \U0001F600\r\n[A]\r\nomega=\u03a9\r\n";
  WriteFile(path, Utf16File(head + u"k=v\r\n", true));
  IniStore ini(path);
  // Written back as it reads, a value keeps its line, even where the read lost a character.
  ini.WriteString("A", "omega", ini.ReadString("A", "omega", ""));
  ini.WriteString("A", "k", "w");
  std::string reason;
  ASSERT_TRUE(ini.UpdateFile(&reason)) << reason;
  EXPECT_EQ(ReadFile(path), Utf16File(head + u"k=w\r\n", true));
}

#ifndef _WIN32
// Linux names need not be UTF-8; such a value goes into a UTF-16 file in the encoded form
// rather than lose its bytes.
TEST(IniUnicode, BytesThatAreNoUtf8SurviveAUtf16File) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  WriteFile(path, Utf16File(u"[FOLDERS]\r\n", true));
  IniStore ini(path);
  ini.WriteString("FOLDERS", "tmp_folder", "/srv/\xe6\xf8\xe5/");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(ReadFile(path),
            Utf16File(u"[FOLDERS]\r\ntmp_folder={{hex}}2f7372762fe6f8e52f\r\n", true));
  EXPECT_EQ(IniStore(path).ReadString("FOLDERS", "tmp_folder", ""), "/srv/\xe6\xf8\xe5/");
}
#endif

// What is no UTF-16 is read as far as it can be, and the file is never written over.
TEST(IniUnicode, AUtf16FileThatCannotBeDecodedIsNeverWrittenOver) {
  const std::string head = Utf16File(u"[S]\r\nk=v\r\nbad=", true);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an odd last byte", head + "x"},
      {"a high surrogate alone", head + "\x00\xD8x\x00"s},
      {"a low surrogate alone", head + "\x00\xDC"s},
      {"a big-endian file with a surrogate alone",
       Utf16File(u"[S]\r\nk=v\r\nbad=", false) + "\xD8\x00"s},
  };
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  for (const auto& c : cases) {
    WriteFile(path, c.bytes);
    IniStore ini(path);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v") << c.what;
    ini.WriteString("S", "k", "changed");
    std::string reason;
    EXPECT_FALSE(ini.UpdateFile(&reason)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
  }
}

TEST(IniSave, UnreadableFileIsNeverWrittenOver) {
  TempDir dir;
  testing_support::MakeDirs(dir / "BRASTELO.INI");  // a folder where the file should be
  IniStore ini(dir / "BRASTELO.INI");
  ini.WriteString("S", "k", "v");
  EXPECT_FALSE(ini.UpdateFile());
}

// A save writes back what it was given, apart from the lines of the keys that change and the
// lines it adds.
TEST(IniSave, EveryLineItDoesNotChangeIsKeptByteForByte) {
  struct Write {
    const char *section, *key, *value;
  };
  struct Case {
    const char* what;
    std::string before;
    std::vector<Write> writes;
    std::string after;
  } cases[] = {
      {"a header with a remark after it",
       "[A] ; note\r\nk=v\r\n[B]\r\nj=1\r\n[C] ;c\r\nm=2\r\n", {{"B", "j", "2"}},
       "[A] ; note\r\nk=v\r\n[B]\r\nj=2\r\n[C] ;c\r\nm=2\r\n"},
      {"comments, blank lines, lines without = and the lines before the first header",
       "; top comment\r\nk0=top\r\n[A]\r\n; keep me\r\n\r\n#hash=1\r\nflag\r\n  k=v\r\n",
       {{"A", "k", "w"}},
       "; top comment\r\nk0=top\r\n[A]\r\n; keep me\r\n\r\n#hash=1\r\nflag\r\n  k=w\r\n"},
      {"the first of repeated sections and keys",
       "[A]\r\nk=1\r\nk=2\r\n[B]\r\nz=1\r\n[a]\r\nk=3\r\n", {{"a", "K", "new"}},
       "[A]\r\nk=new\r\nk=2\r\n[B]\r\nz=1\r\n[a]\r\nk=3\r\n"},
      {"the key's spelling and the blanks before its value",
       "[A]\r\n\t Key = old value  \r\n", {{"a", "KEY", "new"}}, "[A]\r\n\t Key = new\r\n"},
      {"an empty value", "[A]\r\nk=\r\n", {{"A", "k", "1"}}, "[A]\r\nk=1\r\n"},
      {"a value that reads the same leaves its line",
       "[A]\r\nk =  \"v\"  \r\nn= 007\r\n", {{"A", "k", "v"}, {"A", "n", "007"}},
       "[A]\r\nk =  \"v\"  \r\nn= 007\r\n"},
      {"a key line without =", "[A]\r\nflag \t\r\nflag=1\r\n", {{"A", "flag", "2"}},
       "[A]\r\nflag=2\r\nflag=1\r\n"},
      {"each line keeps its line end; new lines take the file's first",
       "[A]\nk=1\r\nx=2", {{"A", "k", "3"}, {"A", "n", "4"}}, "[A]\nk=3\r\nx=2\nn=4\n"},
      {"a new key before the blank lines that close its section",
       "[A]\r\nx=1\r\n; about x\r\n\r\n\r\n[B]\r\ny=2\r\n", {{"A", "n", "1"}},
       "[A]\r\nx=1\r\n; about x\r\nn=1\r\n\r\n\r\n[B]\r\ny=2\r\n"},
      {"a new key before the remarks on the next section",
       "[A]\r\nx=1\r\n\r\n; B holds\r\n; the server\r\n[B]\r\ny=2\r\n", {{"A", "n", "1"}},
       "[A]\r\nx=1\r\nn=1\r\n\r\n; B holds\r\n; the server\r\n[B]\r\ny=2\r\n"},
      {"a new key in a section of only remarks",
       "[A]\r\n; what A is\r\n;k=example\r\n\r\n[B]\r\n", {{"A", "k", "1"}},
       "[A]\r\n; what A is\r\n;k=example\r\nk=1\r\n\r\n[B]\r\n"},
      {"a new key in the last section, and in one without lines",
       "[A]\r\nx=1\r\n; end\r\n[B]", {{"A", "n", "1"}, {"B", "m", "2"}},
       "[A]\r\nx=1\r\n; end\r\nn=1\r\n[B]\r\nm=2\r\n"},
      {"a new section at the end of the file",
       "[A]\r\nx=1", {{"Z", "z", "1"}, {"Z", "y", "2"}},
       "[A]\r\nx=1\r\n\r\n[Z]\r\nz=1\r\ny=2\r\n\r\n"},
      {"a UTF-8 editor's byte-order mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n", {{"A", "k", "2"}},
       "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
  };
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    IniStore ini(path);
    for (const auto& w : c.writes) ini.WriteString(w.section, w.key, w.value);
    ASSERT_TRUE(ini.UpdateFile()) << c.what;
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
    const IniStore back(path);
    for (const auto& w : c.writes)
      EXPECT_EQ(back.ReadString(w.section, w.key, "-"), w.value) << c.what << ": " << w.key;
  }
}

// The cases the Windows suite also runs against the Windows profile functions.
TEST(IniPeer, ReadsAsTheProfileFunctions) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  for (const auto& c : profile_cases::ReadCases()) {
    WriteFile(path, c.file);
    const IniStore ini(path);
    for (const auto& r : c.reads) {
      const profile_cases::Value want = r.store ? *r.store : r.peer;
      EXPECT_EQ(ini.ReadString(r.section, r.key, "<absent>"), want.value_or("<absent>"))
          << c.what << ": [" << r.section << "] " << r.key;
      EXPECT_EQ(ini.ValueExists(r.section, r.key), want.has_value())
          << c.what << ": [" << r.section << "] " << r.key;
    }
  }
}

TEST(IniPeer, IntegersAsTheProfileFunctions) {
  for (const auto& c : profile_cases::IntCases()) {
    IniStore ini;
    ini.Load("[A]\r\nk=" + std::string(c.text) + "\r\n");
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), c.store.value_or(c.peer)) << c.text;
  }
}

TEST(IniPeer, WritesAsTheProfileFunctions) {
  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
  for (const auto& c : profile_cases::WriteCases()) {
    WriteFile(path, c.file);
    IniStore ini(path);
    ini.WriteString(c.section, c.key, c.value);
    ASSERT_TRUE(ini.UpdateFile()) << c.what;
    const IniStore back(path);
    for (const auto& r : c.reads) {
      const profile_cases::Value want = r.store ? *r.store : r.peer;
      EXPECT_EQ(back.ReadString(r.section, r.key, "<absent>"), want.value_or("<absent>"))
          << c.what << ": [" << r.section << "] " << r.key;
      EXPECT_EQ(ini.ReadString(r.section, r.key, "<absent>"), want.value_or("<absent>"))
          << c.what << ": in memory [" << r.section << "] " << r.key;
    }
  }
}

}  // namespace
