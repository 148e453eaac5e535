// The identity look-ups and the LOGIN banner against registry fixtures, and the host's own view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>

#include "common/identity.h"
#include "common/textfil.h"
#include "platform/registry.h"
#include "tests/identity/reg_text.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n";
constexpr char kTcpip[] = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\TCPIP\\Parameters]\r\n";
constexpr char kIfs[] =
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";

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

// An interface subkey with its values, each line already in .reg form.
std::string Interface(const std::string& name, const std::string& values) {
  return std::string(kIfs) + "\\" + name + "]\r\n" + values;
}

class Identity : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"BRASTELO_REGISTRY", "USERNAME", "USER", "TEMP"})
      saved_[name] = GetEnvOpt(name);
    IpOverride.clear();
    LogFileName = dir_ / "identity.log";
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) SetEnv(name.c_str(), value);
    IpOverride.clear();
    LogFileName.clear();
  }

  // Points the registry view at a file holding the header and body.
  void UseRegistry(const std::string& body, bool utf16 = false) {
    std::string text = kHeader + body;
    WriteFile(reg_path_, utf16 ? testing_support::Utf16LeFile(text) : text);
    SetEnv("BRASTELO_REGISTRY", reg_path_);
  }

  // The message of the banner line just logged, without its time stamp.
  std::string Banner() {
    LogLoginBanner();
    std::string log = ReadFile(LogFileName);
    std::size_t at = log.rfind("LOGIN: ");
    if (at == std::string::npos) return "(no banner)";
    std::size_t end = log.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "the line ends in CR LF";
    return log.substr(at, end - at);
  }

  TempDir dir_;
  std::string reg_path_ = dir_ / "hklm.reg";
  std::map<std::string, std::optional<std::string>> saved_;
};

const std::string kLogonKari = "[HKEY_LOCAL_MACHINE\\Network\\Logon]\r\n\"Username\"=\"kari\"\r\n";
const std::string kComputer =
    "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName]\r\n"
    "\"ComputerName\"=\"PC1\"\r\n";

struct AddressCase {
  const char* what;
  std::string body;      // registry below the logon and computer-name keys
  const char* override;  // "-ip", "" when not given
  const char* domain;
  const char* address;
};

class AddressRule : public Identity, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(AddressRule, LookUpAndBanner) {
  const AddressCase& c = GetParam();
  UseRegistry(kLogonKari + kComputer + c.body);
  SetIpOverride(c.override);
  EXPECT_EQ(ReadDomain(), c.domain);
  EXPECT_EQ(ReadIPAddress(), c.address);
  EXPECT_EQ(Banner(), std::string("LOGIN: kari  node: PC1.") + c.domain + " IP:" + c.address);
}

const std::string kOneInterface = Interface("{1}", "\"DhcpIPAddress\"=\"10.0.0.5\"\r\n");

const AddressCase kAddressCases[] = {
    {"domain and a DHCP address", kTcpip + std::string("\"Domain\"=\"firma.no\"\r\n") + kOneInterface,
     "", "firma.no", "10.0.0.5"},
    {"empty Domain falls back to DhcpDomain",
     kTcpip + std::string("\"Domain\"=\"\"\r\n\"DhcpDomain\"=\"dhcp.no\"\r\n") + kOneInterface, "",
     "dhcp.no", "10.0.0.5"},
    {"missing Domain falls back to DhcpDomain",
     kTcpip + std::string("\"DhcpDomain\"=\"dhcp.no\"\r\n") + kOneInterface, "", "dhcp.no",
     "10.0.0.5"},
    {"a non-empty Domain wins over DhcpDomain",
     kTcpip + std::string("\"Domain\"=\"firma.no\"\r\n\"DhcpDomain\"=\"dhcp.no\"\r\n") +
         kOneInterface,
     "", "firma.no", "10.0.0.5"},
    {"a Domain that is no text falls back to DhcpDomain",
     kTcpip + std::string("\"Domain\"=dword:00000001\r\n\"DhcpDomain\"=\"dhcp.no\"\r\n") +
         kOneInterface,
     "", "dhcp.no", "10.0.0.5"},
    {"no domain: no address, and the dot stands before IP:",
     kTcpip + std::string("\"Domain\"=\"\"\r\n\"DhcpDomain\"=\"\"\r\n") + kOneInterface, "", "",
     ""},
    {"no TCPIP key at all", "", "", "", ""},
    {"-ip wins even without a domain", kOneInterface, "1.2.3.4", "", "1.2.3.4"},
    {"-ip wins over the interfaces",
     kTcpip + std::string("\"Domain\"=\"firma.no\"\r\n") + kOneInterface, "192.168.100.1",
     "firma.no", "192.168.100.1"},
    {"-ip is cut to 15 characters", "", "123.123.123.1234567", "", "123.123.123.123"},
    {"DhcpIPAddress 0.0.0.0 gives the IPAddress",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{1}", "\"DhcpIPAddress\"=\"0.0.0.0\"\r\n\"IPAddress\"=\"192.168.1.9\"\r\n"),
     "", "d", "192.168.1.9"},
    {"DhcpIPAddress that is no text gives the IPAddress",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{1}", "\"DhcpIPAddress\"=dword:0a000001\r\n\"IPAddress\"=\"192.168.1.9\"\r\n"),
     "", "d", "192.168.1.9"},
    {"a usable DhcpIPAddress wins over IPAddress",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{1}", "\"IPAddress\"=\"192.168.1.9\"\r\n\"DhcpIPAddress\"=\"10.9.9.9\"\r\n"),
     "", "d", "10.9.9.9"},
    {"the first usable interface in file order wins, later ones are not examined",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{Z}", "\"DhcpIPAddress\"=\"0.0.0.0\"\r\n\"IPAddress\"=\"0.0.0.0\"\r\n") +
         Interface("{Y}", "\"DhcpIPAddress\"=\"\"\r\n") +
         Interface("{X}", "\"IPAddress\"=hex(7):31,00,00,00,00,00\r\n") +
         Interface("{W}", "\"IPAddress\"=\"10.2.2.2\"\r\n") +
         Interface("{A}", "\"DhcpIPAddress\"=\"10.1.1.1\"\r\n"),
     "", "d", "10.2.2.2"},
    {"interfaces without a usable address give 0.0.0.0",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{1}", "\"DhcpIPAddress\"=\"0.0.0.0\"\r\n") +
         Interface("{2}", "\"IPAddress\"=dword:00000000\r\n") + Interface("{3}", ""),
     "", "d", "0.0.0.0"},
    {"no Interfaces key gives 0.0.0.0", kTcpip + std::string("\"Domain\"=\"d\"\r\n"), "", "d",
     "0.0.0.0"},
    {"address values as stored, expandable strings included",
     kTcpip + std::string("\"Domain\"=\"d\"\r\n") +
         Interface("{1}", "\"DhcpIPAddress\"=hex(2):31,00,2e,00,32,00,00,00\r\n"),
     "", "d", "1.2"},
};

INSTANTIATE_TEST_SUITE_P(Identity, AddressRule, ::testing::ValuesIn(kAddressCases));

struct LogonCase {
  const char* what;
  std::string body;
  std::optional<std::string> username, user;
  std::string expected;
};

class LogonRule : public Identity, public ::testing::WithParamInterface<LogonCase> {};

TEST_P(LogonRule, ReadLogonUser) {
  const LogonCase& c = GetParam();
  UseRegistry(c.body);
  SetEnv("USERNAME", c.username);
  SetEnv("USER", c.user);
  std::string before = ReadFile(reg_path_);
  EXPECT_EQ(ReadLogonUser(), c.expected);
  EXPECT_EQ(ReadFile(reg_path_), before) << "the view is never written";
}

const std::string kLogonKey = "[HKEY_LOCAL_MACHINE\\Network\\Logon]\r\n";
const std::string kOslash200 = [] {
  std::string s;
  for (int i = 0; i < 200; ++i) s += "\xC3\xB8";
  return s;
}();

const LogonCase kLogonCases[] = {
    {"the key's Username", kLogonKari, "ola", "per", "kari"},
    {"the key without Username gives the empty text, not USERNAME", kLogonKey, "ola", "per", ""},
    {"a Username that is no text gives the empty text", kLogonKey + "\"Username\"=dword:1\r\n",
     "ola", "per", ""},
    {"no key: USERNAME", kComputer, "ola", "per", "ola"},
    {"no key and no USERNAME: USER", kComputer, std::nullopt, "per", "per"},
    {"no key and neither variable", kComputer, std::nullopt, std::nullopt, ""},
    {"cut to 255 bytes without splitting a character",
     kLogonKey + "\"Username\"=\"" + kOslash200 + "\"\r\n", "ola", "per", kOslash200.substr(0, 254)},
};

INSTANTIATE_TEST_SUITE_P(Identity, LogonRule, ::testing::ValuesIn(kLogonCases));

TEST_F(Identity, LogonKeyIsNotCreatedByTheLookUp) {
  UseRegistry(kComputer);
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(ReadLogonUser(), "ola");
  EXPECT_FALSE(platform::RegKeyExists("Network\\Logon"));
}

TEST_F(Identity, BannerUsesTheRawLogonUser) {
  UseRegistry(kComputer + kTcpip + "\"Domain\"=\"firma.no\"\r\n");
  SetEnv("USERNAME", "ola nordmann");
  EXPECT_EQ(Banner(), "LOGIN: ola nordmann  node: PC1.firma.no IP:0.0.0.0");
}

TEST_F(Identity, SystemFoldersAsStored) {
  UseRegistry(
      "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers]\r\n"
      "\"DefaultSpoolDirectory\"=\"C:\\\\WINDOWS\\\\system32\\\\spool\\\\PRINTERS\"\r\n");
  EXPECT_EQ(ReadSpoolFolder(), "C:\\WINDOWS\\system32\\spool\\PRINTERS");
  SetEnv("TEMP", "/tmp/x");
  EXPECT_EQ(ReadTempFolder(), "/tmp/x");
  SetEnv("TEMP", std::nullopt);
  EXPECT_EQ(ReadTempFolder(), "");
}

TEST_F(Identity, UnexpandedSpoolFolderAndLongValuesUncut) {
  std::string hex = "hex(2):";
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    hex += "41,00,";
    expected += 'A';
  }
  UseRegistry("[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers]\r\n"
              "\"DefaultSpoolDirectory\"=" + hex + "00,00\r\n" +
              kComputer.substr(0, kComputer.find("\"ComputerName\"")) + "\"ComputerName\"=\"" +
              expected + "\"\r\n");
  EXPECT_EQ(ReadSpoolFolder(), expected) << "the spool folder has no limit";
  EXPECT_EQ(ReadComputerName(), expected.substr(0, 255));
}

TEST_F(Identity, Utf16FileAsRegeditWritesIt) {
  UseRegistry(kComputer + kTcpip + "\"Domain\"=\"s\xC3\xB8r.no\"\r\n" +
                  Interface("{1}", "\"DhcpIPAddress\"=\"10.0.0.7\"\r\n"),
              /*utf16=*/true);
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(Banner(), "LOGIN: ola  node: PC1.s\xC3\xB8r.no IP:10.0.0.7");
}

TEST_F(Identity, UnreadableFileIsAnEmptyView) {
  SetEnv("USERNAME", "ola");
  for (const std::string& path : {dir_ / "missing.reg", dir_.path()}) {
    SetEnv("BRASTELO_REGISTRY", path);
    EXPECT_EQ(Banner(), "LOGIN: ola  node: . IP:") << path;
    EXPECT_EQ(ReadSpoolFolder(), "");
  }
}

TEST_F(Identity, LookUpsReadTheFileAfresh) {
  UseRegistry(kComputer);
  EXPECT_EQ(ReadComputerName(), "PC1");
  UseRegistry("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\"
              "ComputerName]\r\n\"ComputerName\"=\"PC2\"\r\n");
  EXPECT_EQ(ReadComputerName(), "PC2");
}

// The host's own view, without a registry file.
TEST_F(Identity, HostView) {
  SetEnv("BRASTELO_REGISTRY", std::nullopt);
  std::string host = ReadFile("/proc/sys/kernel/hostname");
  host = host.substr(0, host.find_first_of(".\n"));
  ASSERT_FALSE(host.empty());
  EXPECT_EQ(ReadComputerName(), host);

  EXPECT_FALSE(platform::RegKeyExists("Network\\Logon"));
  SetEnv("USERNAME", "ola");
  EXPECT_EQ(ReadLogonUser(), "ola");

  EXPECT_FALSE(platform::RegKeyExists("System\\CurrentControlSet\\Control\\Print\\Printers"));
  EXPECT_EQ(ReadSpoolFolder(), "");

  const std::string ifs = "System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";
  const std::regex dotted(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
  for (const std::string& name : platform::RegSubKeys(ifs)) {
    EXPECT_NE(name, "lo") << "the loopback interface is left out";
    platform::RegValue v = platform::RegReadValue(ifs + "\\" + name, "IPAddress");
    ASSERT_EQ(v.kind, platform::RegValue::Kind::Text) << name;
    EXPECT_TRUE(std::regex_match(v.text, dotted)) << name << ": " << v.text;
    EXPECT_NE(v.text.rfind("127.", 0), 0u) << name;
  }
  std::string address = ReadIPAddress();
  if (ReadDomain().empty())
    EXPECT_EQ(address, "");
  else
    EXPECT_TRUE(std::regex_match(address, dotted)) << address;
}

}  // namespace
