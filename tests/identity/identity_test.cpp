// The identity look-ups and the LOGIN banner against one table of registry keys, written as the
// build reads HKEY_LOCAL_MACHINE: a registry file on POSIX, the registry itself on Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "common/identity.h"
#include "common/textfil.h"
#include "platform/registry.h"
#include "tests/support/reg_text.h"
#include "tests/support/regview.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::Dword;
using testing_support::ExpandSz;
using testing_support::MultiSz;
using testing_support::ReadFile;
using testing_support::RegKey;
using testing_support::RegKeys;
using testing_support::Sz;
using testing_support::TempDir;
using testing_support::TestRegistry;
using testing_support::WriteFile;

// Paths of the keys the look-ups read; kTcpipKey carries the Domain and DhcpDomain values, and
// kIfsKey has one subkey per network interface.
const std::string kTcpipKey = "System\\CurrentControlSet\\Services\\TCPIP\\Parameters";
const std::string kIfsKey = kTcpipKey + "\\Interfaces";
const std::string kComputerKey = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
const std::string kLogonKey = "Network\\Logon";
const std::string kPrintersKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

// Appends b's keys after a's. Taking a by value lets chains such as kLogonKari + kComputer +
// c.keys build a new list while the shared constants stay unchanged.
RegKeys operator+(RegKeys a, const RegKeys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Small builders for the case tables. Interface("{1}", ...) yields one key at kIfsKey + "\{1}"
// holding the given values.
RegKeys Tcpip(std::vector<testing_support::RegEntry> values) { return {{kTcpipKey, values}}; }
RegKeys Domain(const std::string& domain) { return Tcpip({Sz("Domain", domain)}); }
RegKeys Interface(const std::string& name, std::vector<testing_support::RegEntry> values) {
  return {{kIfsKey + "\\" + name, values}};
}

// A nullopt value unsets the variable rather than setting it empty, so a case can tell a missing
// variable from an empty one.
void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

std::optional<std::string> GetEnvOpt(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// Each test gets its own temporary folder, registry file and log file. The global IpOverride and
// LogFileName are set here and cleared again, so no -ip override or log path leaks into the next
// test.
class Identity : public ::testing::Test {
 protected:
  void SetUp() override {
    // The four variables the tests may change are saved, absence included, so that TearDown
    // restores each one exactly as it was.
    for (const char* name : {"BRASTELO_REGISTRY", "USERNAME", "USER", "TEMP"})
      saved_[name] = GetEnvOpt(name);
    reg_.emplace(dir_ / "hklm.reg");
    IpOverride.clear();
    LogFileName = dir_ / "identity.log";
  }
  void TearDown() override {
    // The registry object is destroyed first, and only then are the saved variables restored.
    reg_.reset();
    for (const auto& [name, value] : saved_) SetEnv(name.c_str(), value);
    IpOverride.clear();
    LogFileName.clear();
  }

  // Each call writes the whole given list. LookUpsReadTheRegistryAfresh shows that the look-ups
  // then see the new values without any reset.
  void UseRegistry(const RegKeys& keys) { reg_->Write(keys); }

  // The message of the banner line just logged, without its time stamp.
  std::string Banner() {
    // rfind takes the last banner in the log, so earlier banners written to the same file are
    // ignored. The substring runs from "LOGIN: " up to the CR LF, which drops the time stamp
    // before it and the line end after it.
    LogLoginBanner();
    std::string log = ReadFile(LogFileName);
    std::size_t at = log.rfind("LOGIN: ");
    // This text never equals an expected banner, so a missing banner fails the comparison with a
    // readable value.
    if (at == std::string::npos) return "(no banner)";
    std::size_t end = log.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "the line ends in CR LF";
    return log.substr(at, end - at);
  }

  TempDir dir_;
  std::optional<TestRegistry> reg_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// Every address case starts from these two keys, which fixes the banner's user part to "kari" and
// its node name to "PC1".
const RegKeys kLogonKari = {{kLogonKey, {Sz("Username", "kari")}}};
const RegKeys kComputer = {{kComputerKey, {Sz("ComputerName", "PC1")}}};

struct AddressCase {
  const char* what;
  RegKeys keys;          // below the logon and computer-name keys
  const char* override;  // "-ip", "" when not given
  const char* domain;
  const char* address;
};

class AddressRule : public Identity, public ::testing::WithParamInterface<AddressCase> {};

// The banner is "LOGIN: user  node: computer.domain IP:address". With an empty domain and address,
// as in "no TCPIP key at all", it becomes "LOGIN: kari  node: PC1. IP:".
TEST_P(AddressRule, LookUpAndBanner) {
  const AddressCase& c = GetParam();
  UseRegistry(kLogonKari + kComputer + c.keys);
  // An empty text stands for no -ip having been given.
  SetIpOverride(c.override);
  EXPECT_EQ(ReadDomain(), c.domain);
  EXPECT_EQ(ReadIPAddress(), c.address);
  EXPECT_EQ(Banner(), std::string("LOGIN: kari  node: PC1.") + c.domain + " IP:" + c.address);
}

const RegKeys kOneInterface = Interface("{1}", {Sz("DhcpIPAddress", "10.0.0.5")});

const AddressCase kAddressCases[] = {
    {"domain and a DHCP address", Domain("firma.no") + kOneInterface, "", "firma.no", "10.0.0.5"},
    {"empty Domain falls back to DhcpDomain",
     Tcpip({Sz("Domain", ""), Sz("DhcpDomain", "dhcp.no")}) + kOneInterface, "", "dhcp.no",
     "10.0.0.5"},
    {"missing Domain falls back to DhcpDomain", Tcpip({Sz("DhcpDomain", "dhcp.no")}) + kOneInterface,
     "", "dhcp.no", "10.0.0.5"},
    {"a non-empty Domain wins over DhcpDomain",
     Tcpip({Sz("Domain", "firma.no"), Sz("DhcpDomain", "dhcp.no")}) + kOneInterface, "",
     "firma.no", "10.0.0.5"},
    {"a Domain that is no text falls back to DhcpDomain",
     Tcpip({Dword("Domain", 1), Sz("DhcpDomain", "dhcp.no")}) + kOneInterface, "", "dhcp.no",
     "10.0.0.5"},
    {"no domain: no address, and the dot stands before IP:",
     Tcpip({Sz("Domain", ""), Sz("DhcpDomain", "")}) + kOneInterface, "", "", ""},
    {"no TCPIP key at all", {}, "", "", ""},
    {"-ip wins even without a domain", kOneInterface, "1.2.3.4", "", "1.2.3.4"},
    {"-ip wins over the interfaces", Domain("firma.no") + kOneInterface, "192.168.100.1",
     "firma.no", "192.168.100.1"},
    {"-ip is cut to 15 characters", {}, "123.123.123.1234567", "", "123.123.123.123"},
    {"DhcpIPAddress 0.0.0.0 gives the IPAddress",
     Domain("d") + Interface("{1}", {Sz("DhcpIPAddress", "0.0.0.0"), Sz("IPAddress", "192.168.1.9")}),
     "", "d", "192.168.1.9"},
    {"DhcpIPAddress that is no text gives the IPAddress",
     Domain("d") +
         Interface("{1}", {Dword("DhcpIPAddress", 0x0a000001), Sz("IPAddress", "192.168.1.9")}),
     "", "d", "192.168.1.9"},
    {"a usable DhcpIPAddress wins over IPAddress",
     Domain("d") + Interface("{1}", {Sz("IPAddress", "192.168.1.9"), Sz("DhcpIPAddress", "10.9.9.9")}),
     "", "d", "10.9.9.9"},
    // Names in sorted order, so that the registry's order is the same for every view.
    {"the first usable interface in the registry's order wins, later ones are not examined",
     Domain("d") +
         Interface("{1}", {Sz("DhcpIPAddress", "0.0.0.0"), Sz("IPAddress", "0.0.0.0")}) +
         Interface("{2}", {Sz("DhcpIPAddress", "")}) + Interface("{3}", {MultiSz("IPAddress", "1")}) +
         Interface("{4}", {Sz("IPAddress", "10.2.2.2")}) +
         Interface("{5}", {Sz("DhcpIPAddress", "10.1.1.1")}),
     "", "d", "10.2.2.2"},
    {"the registry orders interfaces without regard to case, whatever order they were made in",
     Domain("d") + Interface("{b}", {Sz("IPAddress", "10.0.0.2")}) +
         Interface("{A}", {Sz("IPAddress", "10.0.0.1")}),
     "", "d", "10.0.0.1"},
    {"interfaces without a usable address give 0.0.0.0",
     Domain("d") + Interface("{1}", {Sz("DhcpIPAddress", "0.0.0.0")}) +
         Interface("{2}", {Dword("IPAddress", 0)}) + Interface("{3}", {}),
     "", "d", "0.0.0.0"},
    {"no Interfaces key gives 0.0.0.0", Domain("d"), "", "d", "0.0.0.0"},
    {"address values as stored, expandable strings included",
     Domain("d") + Interface("{1}", {ExpandSz("DhcpIPAddress", "1.2")}), "", "d", "1.2"},
};

INSTANTIATE_TEST_SUITE_P(Identity, AddressRule, ::testing::ValuesIn(kAddressCases));

// username and user are the values given to USERNAME and USER; nullopt leaves the variable unset.
struct LogonCase {
  const char* what;
  RegKeys keys;
  std::optional<std::string> username, user;
  std::string expected;
};

class LogonRule : public Identity, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(LogonRule, ReadLogonUser) {
  const LogonCase& c = GetParam();
  UseRegistry(c.keys);
  SetEnv("USERNAME", c.username);
  SetEnv("USER", c.user);
  // The registry is dumped before and after the look-up to prove that the look-up only reads.
  std::string before = reg_->Dump();
  EXPECT_EQ(ReadLogonUser(), c.expected);
  EXPECT_EQ(reg_->Dump(), before) << "the registry is never written";
}

// "ø" is two bytes in UTF-8 and one in Windows-1252: a cut keeps whole characters.
const std::string kOslash = "ø";
// The 300 copies take 600 bytes in UTF-8, so the expected cut is 255 - 255 % 2 = 254 bytes, which
// is 127 whole characters. Where the character is one byte, 255 % 1 is 0 and the cut stays at 255.
const std::string kOslash300 = [] {
  std::string s;
  for (int i = 0; i < 300; ++i) s += kOslash;
  return s;
}();

#ifdef _WIN32
// This is the value expected when only USER is set.
constexpr const char* kUserVariable = "";  // the system knows no USER variable
#else
constexpr const char* kUserVariable = "per";
#endif

// The Logon key decides whenever it exists, even when it has no text Username. Only without the
// key does USERNAME count, and only after that USER.
const LogonCase kLogonCases[] = {
    {"the key's Username", kLogonKari, "ola", "per", "kari"},
    {"the key without Username gives the empty text, not USERNAME", {{kLogonKey, {}}}, "ola",
     "per", ""},
    {"a Username that is no text gives the empty text", {{kLogonKey, {Dword("Username", 1)}}},
     "ola", "per", ""},
    {"no key: USERNAME", kComputer, "ola", "per", "ola"},
    {"no key and no USERNAME: USER where there is one", kComputer, std::nullopt, "per",
     kUserVariable},
    {"no key and neither variable", kComputer, std::nullopt, std::nullopt, ""},
    {"cut to 255 bytes without splitting a character",
     {{kLogonKey, {Sz("Username", kOslash300)}}}, "ola", "per",
     kOslash300.substr(0, 255 - 255 % kOslash.size())},
};

INSTANTIATE_TEST_SUITE_P(Identity, LogonRule, ::testing::ValuesIn(kLogonCases));

// The look-up falls back to USERNAME and leaves the missing Logon key absent.
TEST_F(Identity, LogonKeyIsNotCreatedByTheLookUp) {
  UseRegistry(kComputer);
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(ReadLogonUser(), "ola");
  EXPECT_FALSE(platform::RegKeyExists(kLogonKey));
}

// The space in the user name reaches the banner unchanged. With no Interfaces key but a domain,
// the address is 0.0.0.0.
TEST_F(Identity, BannerUsesTheRawLogonUser) {
  UseRegistry(kComputer + Domain("firma.no"));
  SetEnv("USERNAME", "ola nordmann");
  EXPECT_EQ(Banner(), "LOGIN: ola nordmann  node: PC1.firma.no IP:0.0.0.0");
}

TEST_F(Identity, SystemFoldersAsStored) {
  UseRegistry(
      {{kPrintersKey, {Sz("DefaultSpoolDirectory", "C:\\WINDOWS\\system32\\spool\\PRINTERS")}}});
  EXPECT_EQ(ReadSpoolFolder().Text(), "C:\\WINDOWS\\system32\\spool\\PRINTERS");
  SetEnv("TEMP", "/tmp/x");
  EXPECT_EQ(ReadTempFolder().Text(), "/tmp/x");
  SetEnv("TEMP", std::nullopt);
  // An unset TEMP gives an empty folder rather than a default.
  EXPECT_EQ(ReadTempFolder().Text(), "");
}

TEST_F(Identity, UnexpandedSpoolFolderAndLongValuesUncut) {
  const std::string spool = "%SystemRoot%\\" + std::string(300, 'A');
  const std::string name(300, 'B');
  UseRegistry({{kPrintersKey, {ExpandSz("DefaultSpoolDirectory", spool)}},
               {kComputerKey, {Sz("ComputerName", name)}}});
  EXPECT_EQ(ReadSpoolFolder().Text(), spool)
      << "the spool folder has no limit and is not expanded";
  // The 300-character computer name is cut to its first 255 bytes, while the spool folder keeps
  // all of its length.
  EXPECT_EQ(ReadComputerName(), name.substr(0, 255));
}

TEST_F(Identity, LookUpsReadTheRegistryAfresh) {
  UseRegistry(kComputer);
  EXPECT_EQ(ReadComputerName(), "PC1");
  UseRegistry({{kComputerKey, {Sz("ComputerName", "PC2")}}});
  EXPECT_EQ(ReadComputerName(), "PC2");
}

#ifndef _WIN32
// The registry file view of POSIX.

TEST_F(Identity, Utf16FileAsRegeditWritesIt) {
  // The file holds the registry-file text encoded as UTF-16 LE. The banner must return the domain
  // as the same UTF-8 bytes that were written, so the file's text is converted on reading.
  const std::string path = dir_ / "utf16.reg";
  WriteFile(path, testing_support::Utf16LeFile(testing_support::RegFileText(
                      kComputer + Domain("s\xC3\xB8r.no") +
                      Interface("{1}", {Sz("DhcpIPAddress", "10.0.0.7")}))));
  // Points the registry view at this file.
  SetEnv("BRASTELO_REGISTRY", path);
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(Banner(), "LOGIN: ola  node: PC1.s\xC3\xB8r.no IP:10.0.0.7");
}

TEST_F(Identity, UnreadableFileIsAnEmptyView) {
  SetEnv("USERNAME", "ola");
  for (const std::string& path : {dir_ / "missing.reg", dir_.path()}) {
    SetEnv("BRASTELO_REGISTRY", path);
    // Both a missing file and a folder read as an empty view, giving an empty computer name,
    // domain and address.
    EXPECT_EQ(Banner(), "LOGIN: ola  node: . IP:") << path;
    EXPECT_EQ(ReadSpoolFolder().Text(), "");
  }
}

// The host's own view, without a registry file.
TEST_F(Identity, HostView) {
  SetEnv("BRASTELO_REGISTRY", std::nullopt);
  std::string host = ReadFile("/proc/sys/kernel/hostname");
  // The expected name is the host name up to its first dot or line end, so "pc1.lan\n" gives
  // "pc1".
  host = host.substr(0, host.find_first_of(".\n"));
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(ReadComputerName(), host);

  EXPECT_FALSE(platform::RegKeyExists(kLogonKey));
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(ReadLogonUser(), "ola");

  EXPECT_FALSE(platform::RegKeyExists("System\\CurrentControlSet\\Control\\Print\\Printers"));
  EXPECT_EQ(ReadSpoolFolder().Text(), "");

  const std::regex dotted(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
  // Each listed interface must be a non-loopback one with dotted IPv4 text. Here rfind("127.", 0)
  // tests only whether the text starts with "127.".
  for (const std::string& name : platform::RegSubKeys(kIfsKey)) {
    EXPECT_NE(name, "lo") << "the loopback interface is left out";
    platform::RegValue v = platform::RegReadValue(kIfsKey + "\\" + name, "IPAddress");
    ASSERT_EQ(v.kind, platform::RegValue::Kind::Text) << name;
    EXPECT_TRUE(std::regex_match(v.text, dotted)) << name << ": " << v.text;
    EXPECT_NE(v.text.rfind("127.", 0), 0u) << name;
  }
  std::string address = ReadIPAddress();
  // This follows the address rule: without a domain there is no address.
  if (ReadDomain().empty())
    EXPECT_EQ(address, "");
  else
    EXPECT_TRUE(std::regex_match(address, dotted)) << address;
}
#endif

}  // namespace
