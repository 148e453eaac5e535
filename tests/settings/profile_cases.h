// Settings files as the other programs sharing them read and write them through the Windows
// profile functions. The Windows suite runs every case against those functions as well, so the
// values here are theirs; where the store reads otherwise on purpose, the case gives the
// store's value and the reason.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace profile_cases {

using Value = std::optional<std::string>;  // nullopt: absent, the caller's default
inline const Value kAbsent = std::nullopt;

// "æ" as the system's text, as a value of a UTF-16 file reads.
#ifdef _WIN32
inline const char* const kAe = "\xe6";
#else
inline const char* const kAe = "\xc3\xa6";
#endif

struct Read {
  std::string section, key;
  Value peer;                   // what GetPrivateProfileStringA gives
  std::optional<Value> store = std::nullopt;  // the store's own value, where it differs on purpose
};

struct ReadCase {
  const char* what;
  std::string file;
  std::vector<Read> reads;
  const char* why = nullptr;  // the reason of the differences, when there are any
};

// A file as an editor saves "Unicode": the byte-order mark, then UTF-16 code units.
inline std::string Utf16File(std::u16string_view text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : text) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

inline std::vector<ReadCase> ReadCases() {
  return {
      {"a remark after a header",
       "[A] ; note\r\nk=v\r\n[B]\r\nj=1\r\n[C] ;c\r\nm=2\r\n",
       {{"A", "k", "v"}, {"C", "m", "2"}, {"B", "m", kAbsent}, {"B", "j", "1"}}},
      {"a header's name ends at its last ]",
       "[x]y]\r\na=1\r\n[ spaced ]\r\nb=2\r\n",
       {{"x]y", "a", "1"}, {"x", "a", kAbsent}, {"spaced", "b", "2"}}},
      {"comments, blank lines and the lines before the first header",
       "; top comment\r\nk0=top\r\n[A]\r\n; keep me\r\n\r\n#hash=1\r\nflag\r\n  k=v\r\n",
       {{"", "k0", "top"}, {"A", "#hash", "1"}, {"A", "flag", kAbsent}, {"A", "k", "v"}}},
      {"the first of repeated keys",
       "[A]\r\nk=1\r\nk=2\r\nk = 3\r\n",
       {{"A", "k", "1"}, {"a", "K", "1"}}},
      {"the first of repeated sections",
       "[A]\r\nx=1\r\n[B]\r\ny=b\r\n[a]\r\ny=2\r\n",
       {{"A", "x", "1"}, {"A", "y", kAbsent}, {"B", "y", "b"}}},
      {"a header without a name comes after the lines before the first header",
       "k0=top\r\n[]\r\nd=4\r\n",
       {{"", "k0", "top"}, {"", "d", kAbsent}}},
      {"a key line without = hides the same key after it",
       "[A]\r\nk\r\nk=1\r\n",
       {{"A", "k", kAbsent}}},
      {"no header without its ]",
       "[S]\r\n[unclosed\r\nc=3\r\n\x01[E]\r\ne=5\r\n",
       {{"S", "c", "3"}, {"S", "e", "5"}, {"E", "e", kAbsent}}},
      {"letter case and blanks",
       "[standard]\r\nprogramdebug = 1\r\n \t k \t= \t v2 \t\r\n\v[F]\f\r\nf=\v6\f\x1a\r\n"
       "\x1ag=7\x01\r\n",
       {{"STANDARD", "ProgramDebug", "1"},
        {"Standard", "k", "v2"},
        {"F", "f", "6"},
        {"F", "g", "7\x01"}}},
      {"what the value holds",
       "[A]\r\nk=v ; c\r\ne=a=b\r\n=empty key\r\nnone=\r\nnon-ascii=\xe6\xf8\xe5\r\n",
       {{"A", "k", "v ; c"}, {"A", "e", "a=b"}, {"A", "", "empty key"}, {"A", "none", ""},
        {"A", "non-ascii", "\xe6\xf8\xe5"}}},
      {"one pair of quotes is taken off",
       "[A]\r\nq=\"quoted\"\r\nopen=\"a\r\nclose=a\"\r\ninner=\"a\"b\"\r\nblanks= \"x\" \r\n"
       "single='s'\r\nempty=''\r\n",
       {{"A", "q", "quoted"}, {"A", "open", "\"a"}, {"A", "close", "a\""}, {"A", "inner", "a\"b"},
        {"A", "blanks", "x"}, {"A", "single", "s"}, {"A", "empty", ""}}},
      {"line ends",
       "[LF]\nA=1\n[CR]\rA=3\r[CRLF]\r\nA=5\r\n\r\n\n\rB=6\r\n[last]\nno_end=7",
       {{"LF", "A", "1"}, {"CR", "A", "3"}, {"CRLF", "A", "5"}, {"CRLF", "B", "6"},
        {"last", "no_end", "7"}}},
      {"a comment that looks like a key",
       "[A]\r\n;c=1\r\n",
       {{"A", ";c", "1", kAbsent}},
       "a line that begins with \";\" is a remark to the store; no key of the program begins "
       "with it"},
      {"UTF-16, little endian",
       Utf16File(u"; \u03a9\r\n[A]\r\nomega=\u03a9\r\nk=v\r\n[B]\r\nx=\u00e6\r\n", true),
       {{"A", "k", "v"}, {"B", "x", kAe}, {"B", "y", kAbsent}}},
      {"UTF-8 behind its byte-order mark",
       "\xEF\xBB\xBF[A]\r\nx=\xc3\xa6\r\n",
       {{"A", "x", kAe}}},
      {"UTF-16, big endian",
       Utf16File(u"[A]\r\nk = v \r\nq=\"w\"\r\n", false),
       {{"A", "k", "v"}, {"A", "q", "w"}}},
  };
}

// GetPrivateProfileIntA beside ReadInteger, both with the default 0 the program passes.
struct IntCase {
  const char* text;
  std::int32_t peer;
  std::optional<std::int32_t> store = std::nullopt;
  const char* why = nullptr;
};

inline std::vector<IntCase> IntCases() {
  const char* past = "a number past 32 bits is no setting; wrapped, it would be another number";
  const char* hex = "the store's own hex forms, which its users write";
  return {
      {"0", 0},          {"1", 1},       {"-5", -5},           {"+7", 7},
      {"007", 7},        {"2147483647", 2147483647},           {"-2147483648", INT32_MIN},
      {"12abc", 12},     {"1 2", 1},     {"21 ; standard", 21}, {"1.5", 1},
      {"abc", 0},        {"true", 0},    {"", 0},              {"0x1f", 31},
      {"0x10", 16},
      {"2147483648", INT32_MIN, 0, past},
      {"4294967295", -1, 0, past},
      {"-2147483649", 2147483647, 0, past},
      {"0X1F", 0, 31, hex},
      {"$1F", 0, 31, hex},
  };
}

// A write through WritePrivateProfileStringA and one through the store, then reads of both
// files. `peer_own`: what the peer reads from the file it wrote itself, where that differs.
struct WriteCase {
  const char* what;
  std::string file;
  std::string section, key, value;
  std::vector<Read> reads;
  std::optional<Value> peer_own = std::nullopt;
  const char* why = nullptr;
};

inline std::vector<WriteCase> WriteCases() {
  return {
      {"next to headers with remarks",
       "[A] ; note\r\nk=v\r\n[B]\r\nj=1\r\n[C] ;c\r\nm=2\r\n", "B", "j", "2",
       {{"A", "k", "v"}, {"B", "j", "2"}, {"C", "m", "2"}}},
      {"the first of repeated sections",
       "[A]\r\nk=1\r\n[B]\r\nz=1\r\n[a]\r\nk=2\r\n", "a", "K", "new",
       {{"A", "k", "new"}, {"B", "z", "1"}}},
      {"the first of repeated keys",
       "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3",
       {{"A", "k", "3"}}},
      {"a key line without =",
       "[A]\r\nk\r\nk=1\r\n", "A", "k", "2",
       {{"A", "k", "2"}}},
      {"a new key",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "n", "3",
       {{"A", "n", "3"}, {"A", "x", "1"}, {"B", "n", kAbsent}, {"B", "y", "2"}}},
      {"a new section after a last line without its end",
       "[A]\r\nx=1", "Z", "z", "1",
       {{"Z", "z", "1"}, {"A", "x", "1"}}},
      {"a value with blanks around it",
       "[A]\r\nk=1\r\n", "A", "k", "  sp  ",
       {{"A", "k", "sp"}}},
      {"a value in quotes",
       "[A]\r\nk=1\r\n", "A", "k", "\"quoted\"",
       {{"A", "k", "\"quoted\""}}, Value("quoted"),
       "the store gives back what it was given; the peer loses the quotes it wrote"},
      {"a value with a line break",
       "[A]\r\nk=1\r\n", "A", "k", "a\r\nb",
       {{"A", "k", "{{hex}}610d0a62", "a\r\nb"}}, Value("a"),
       "no line can carry a line break; the store writes its own form, which the peer reads "
       "as it stands, rather than cut the value and leave its rest as a line of its own"},
      {"UTF-8 behind its byte-order mark",
       "\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", kAe,
       {{"A", "k", kAe}}},
      {"UTF-16",
       Utf16File(u"; \u03a9\r\n[A]\r\nomega=\u03a9\r\nk=v\r\n", true), "A", "k", "w",
       {{"A", "k", "w"}}},
  };
}

}  // namespace profile_cases
