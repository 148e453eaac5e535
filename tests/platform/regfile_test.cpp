// The .reg reader on its own, from the bytes of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/regfile.h"
#include "tests/support/reg_text.h"

namespace {

using platform::RegTree;
using platform::RegValue;
using Kind = RegValue::Kind;

// The header of a version 5 export. Reg prepends it; the cases about the header, line ends or a
// REGEDIT4 file spell out their bytes instead.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n";

// One lookup. The file's bytes are parsed as a whole, and the value `name` under `key` is read
// back. `key` leaves out the hive because only HKEY_LOCAL_MACHINE is kept, which is why the
// other-hive cases come back Missing.
struct ValueCase {
  const char* what;
  std::string file;  // the whole file as stored
  const char* key;
  const char* name;
  Kind kind;
  // Compared only when kind is Text. For Other and Missing the case leaves it empty and the test
  // does not look at it.
  const char* text;  // for Kind::Text
};

class RegValueCase : public ::testing::TestWithParam<ValueCase> {};

// Each case parses its own file with a fresh RegTree::Parse call, so nothing carries from one case
// to the next; `what` labels a failure.
TEST_P(RegValueCase, ReadsAsExported) {
  const ValueCase& c = GetParam();
  RegValue v = RegTree::Parse(c.file).Value(c.key, c.name);
  EXPECT_EQ(v.kind, c.kind) << c.what;
  if (c.kind == Kind::Text) {
    EXPECT_EQ(v.text, c.text) << c.what;
  }
}

// Puts kHeader before body; body brings its own line ends, so a case can choose CRLF or leave the
// last line unended.
std::string Reg(const std::string& body) { return kHeader + body; }

// "%SystemRoot%\x" as regedit exports an expandable string: UTF-16LE, NUL-terminated, wrapped.
const char kExpandHex[] =
    "hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,74,00,25,00,5c,00,\\\r\n"
    "  78,00,00,00";

// The default value is looked up by the empty name. A later line for the same key and name, in any
// case, replaces an earlier one, and `"V"=-` removes it. A line the reader cannot parse, such as
// an unclosed quote or a bad hex digit, loses only that value and reads as Missing.
const ValueCase kValueCases[] = {
    {"plain string", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"text\"\r\n"), "A", "V", Kind::Text,
     "text"},
    {"escaped backslash and quote",
     Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"C:\\\\Temp\\\\ \\\"x\\\"\"\r\n"), "A", "V",
     Kind::Text, "C:\\Temp\\ \"x\""},
    {"escaped quote in the name", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"a\\\"b\"=\"1\"\r\n"), "A",
     "a\"b", Kind::Text, "1"},
    {"default value", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n@=\"dflt\"\r\n"), "A", "", Kind::Text,
     "dflt"},
    {"empty string", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"\"\r\n"), "A", "V", Kind::Text, ""},
    {"key and name without regard to case",
     Reg("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet]\r\n\"ComputerName\"=\"X\"\r\n"),
     "SYSTEM\\currentcontrolset", "computername", Kind::Text, "X"},
    {"hive name in any case", Reg("[hkey_local_machine\\A]\r\n\"V\"=\"x\"\r\n"), "A", "V",
     Kind::Text, "x"},
    {"expandable string kept unexpanded, across a continuation line",
     Reg(std::string("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=") + kExpandHex + "\r\n"), "A", "V",
     Kind::Text, "%SystemRoot%\\x"},
    {"string stored as hex(1)", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(1):41,00,42,00,00,00\r\n"),
     "A", "V", Kind::Text, "AB"},
    {"expandable string ends at its first NUL",
     Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(2):41,00,00,00,42,00,00,00\r\n"), "A", "V",
     Kind::Text, "A"},
    {"non-ASCII expandable string becomes UTF-8",
     Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(2):f8,00,ac,20,3d,d8,00,de,00,00\r\n"), "A", "V",
     Kind::Text, "\xC3\xB8\xE2\x82\xAC\xF0\x9F\x98\x80"},
    {"REGEDIT4 expandable strings are 8-bit",
     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(2):41,42,00\r\n", "A", "V",
     Kind::Text, "AB"},
    {"dword is no text", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=dword:00000001\r\n"), "A", "V",
     Kind::Other, ""},
    {"binary is no text", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex:01,02\r\n"), "A", "V",
     Kind::Other, ""},
    {"string list is no text", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(7):41,00,00,00,00,00\r\n"),
     "A", "V", Kind::Other, ""},
    {"qword is no text", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(b):01,00,00,00,00,00,00,00\r\n"),
     "A", "V", Kind::Other, ""},
    {"LF line ends", "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"lf\"\n",
     "A", "V", Kind::Text, "lf"},
    {"no line end at the end of the file", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"last\""), "A",
     "V", Kind::Text, "last"},
    {"UTF-8 with its byte-order mark",
     "\xEF\xBB\xBF" + Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"bl\xC3\xA5\"\r\n"), "A", "V",
     Kind::Text, "bl\xC3\xA5"},
    {"UTF-16LE with its byte-order mark, as regedit writes it",
     testing_support::Utf16LeFile(Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"bl\xC3\xA5\"\r\n")), "A",
     "V", Kind::Text, "bl\xC3\xA5"},
    {"later line of the same value wins",
     Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"1\"\r\n[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"2\"\r\n"),
     "A", "V", Kind::Text, "2"},
    {"value deletion", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"1\"\r\n\"V\"=-\r\n"), "A", "V",
     Kind::Missing, ""},
    {"other hives are ignored", Reg("[HKEY_CURRENT_USER\\A]\r\n\"V\"=\"user\"\r\n"), "A", "V",
     Kind::Missing, ""},
    {"values after another hive's key do not fall into the previous key",
     Reg("[HKEY_LOCAL_MACHINE\\A]\r\n[HKEY_USERS\\A]\r\n\"V\"=\"user\"\r\n"), "A", "V",
     Kind::Missing, ""},
    {"unterminated string is skipped", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"open\r\n"), "A",
     "V", Kind::Missing, ""},
    {"malformed hex is skipped", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=hex(2):4g,00\r\n"), "A", "V",
     Kind::Missing, ""},
    {"comments are skipped", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n;\"V\"=\"no\"\r\n"), "A", "V",
     Kind::Missing, ""},
    {"no header gives an empty view", "[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"x\"\r\n", "A", "V",
     Kind::Missing, ""},
    {"missing key", Reg("[HKEY_LOCAL_MACHINE\\A]\r\n\"V\"=\"x\"\r\n"), "B", "V", Kind::Missing,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Parse, RegValueCase, ::testing::ValuesIn(kValueCases));

// Four sections under P give three subkeys. alpha exists only as the parent of deep, ZETA is the
// same key as Zeta and keeps the first spelling, and the list follows the upper-cased names ALPHA,
// MID, ZETA rather than file order.
TEST(RegTreeKeys, SubkeysInTheRegistrysOrderWithImplicitParents) {
  RegTree tree = RegTree::Parse(Reg(
      "[HKEY_LOCAL_MACHINE\\P\\Zeta]\r\n"
      "[HKEY_LOCAL_MACHINE\\P\\alpha\\deep]\r\n"
      "[HKEY_LOCAL_MACHINE\\P\\ZETA]\r\n"
      "[HKEY_LOCAL_MACHINE\\P\\Mid]\r\n"));
  // The parent is asked for as "p", so SubKeys matches paths without regard to case, as Value
  // does.
  EXPECT_EQ(tree.SubKeys("p"), (std::vector<std::string>{"alpha", "Mid", "Zeta"}));
  EXPECT_TRUE(tree.KeyExists("P\\ALPHA"));
  EXPECT_TRUE(tree.KeyExists("P\\alpha\\deep"));
  EXPECT_FALSE(tree.KeyExists("P\\beta"));
  // A key never named in the file neither exists nor has subkeys; SubKeys gives an empty list
  // rather than failing.
  EXPECT_TRUE(tree.SubKeys("P\\beta").empty());
}

// The registry lists subkeys by their upper-cased names, code unit by code unit, whatever the
// order of the file: "_" (after "Z") sorts behind the letters, "{" behind "_".
TEST(RegTreeKeys, SubkeysAreListedAsTheRegistryOrdersThem) {
  // Each case gives key names under P in file order and the order SubKeys must list them in. For
  // {"a_x", "AZ", "ab"} the upper-cased names are AB, AZ and A_X, and "_" comes after "Z", so the
  // list is ab, AZ, a_x.
  struct Case {
    const char* what;
    std::vector<std::string> file_order;
    std::vector<std::string> listed;
  } cases[] = {
      {"letters without regard to case", {"b", "C", "a", "D"}, {"a", "b", "C", "D"}},
      {"upper-cased, so \"_\" follows the letters", {"a_x", "AZ", "ab"}, {"ab", "AZ", "a_x"}},
      {"digits, letters, braces", {"{B2}", "eth0", "{a1}", "10", "Eth1"},
       {"10", "eth0", "Eth1", "{a1}", "{B2}"}},
      {"interface names as GUIDs",
       {"{f3c1a9e0-0000-4000-8000-000000000001}", "{0A7D0E52-0000-4000-8000-000000000002}",
        "{C0FFEE00-0000-4000-8000-000000000003}"},
       {"{0A7D0E52-0000-4000-8000-000000000002}", "{C0FFEE00-0000-4000-8000-000000000003}",
        "{f3c1a9e0-0000-4000-8000-000000000001}"}},
      {"Latin letters upper-cased before they are compared",
       {"\xc3\xb8", "\xc3\x85", "\xc3\xa6", "z", "\xc3\x8a", "\xc3\xa9"},
       {"z", "\xc3\x85", "\xc3\xa6", "\xc3\xa9", "\xc3\x8a", "\xc3\xb8"}},
      {"the same name in another case is one key", {"Eth0", "ETH0", "eth0"}, {"Eth0"}},
  };
  // Every case is checked twice: parsed from a file, and built with AddKey. Both must sort alike
  // and fold names that differ only in case into the first spelling seen.
  for (const auto& c : cases) {
    std::string body;
    for (const auto& name : c.file_order) body += "[HKEY_LOCAL_MACHINE\\P\\" + name + "]\r\n";
    EXPECT_EQ(RegTree::Parse(Reg(body)).SubKeys("P"), c.listed) << c.what;
    // A key added by hand, as the host's own view does it, takes its place in the same order.
    RegTree built;
    for (const auto& name : c.file_order) built.AddKey("P\\" + name);
    EXPECT_EQ(built.SubKeys("P"), c.listed) << c.what;
  }
  // The same order in a UTF-16 export, as regedit writes it.
  EXPECT_EQ(RegTree::Parse(testing_support::Utf16LeFile(
                Reg("[HKEY_LOCAL_MACHINE\\P\\\xc3\xb8]\r\n[HKEY_LOCAL_MACHINE\\P\\\xc3\x85]\r\n")))
                .SubKeys("P"),
            (std::vector<std::string>{"\xc3\x85", "\xc3\xb8"}));
}

// The deletion names the key in another case ("p\\a") and removes A together with its child B and
// B's value. The "W" line after it belongs to no key, so it does not land in P\\C, the key before
// the deletion.
TEST(RegTreeKeys, KeyDeletionRemovesTheSubtree) {
  RegTree tree = RegTree::Parse(Reg(
      "[HKEY_LOCAL_MACHINE\\P\\A\\B]\r\n\"V\"=\"x\"\r\n"
      "[HKEY_LOCAL_MACHINE\\P\\C]\r\n"
      "[-HKEY_LOCAL_MACHINE\\p\\a]\r\n"
      "\"W\"=\"lost\"\r\n"));
  EXPECT_FALSE(tree.KeyExists("P\\A"));
  EXPECT_EQ(tree.Value("P\\A\\B", "V").kind, Kind::Missing);
  EXPECT_EQ(tree.SubKeys("P"), std::vector<std::string>{"C"});
  EXPECT_EQ(tree.Value("P\\C", "W").kind, Kind::Missing);
}

// A path 5000 levels deep is dropped whole. Not even its first level "k" is created, so the line
// is not cut down to a shorter depth.
TEST(RegTreeKeys, OverlyDeepKeysAreIgnored) {
  std::string deep = "[HKEY_LOCAL_MACHINE";
  for (int i = 0; i < 5000; ++i) deep += "\\k";
  RegTree tree = RegTree::Parse(Reg(deep + "]\r\n\"V\"=\"x\"\r\n"));
  EXPECT_FALSE(tree.KeyExists("k"));
}

// SameKey compares without regard to case and ignores a trailing separator. A longer path, or one
// differing letter, is another key.
TEST(RegTreeKeys, SameKeyIgnoresCaseAndSeparatorsAtTheEnds) {
  EXPECT_TRUE(RegTree::SameKey("System\\Tcpip", "SYSTEM\\tcpip\\"));
  EXPECT_FALSE(RegTree::SameKey("System\\Tcpip", "System\\Tcpip\\Interfaces"));
  EXPECT_FALSE(RegTree::SameKey("System", "Systen"));
}

}  // namespace
