/*
 * Finds out who and where the program runs from registry values and the environment, reading them
 * afresh on each call. Texts are cut to 255 characters. The IP address comes from the override
 * first, then from the first interface with a usable DHCP or static address. The banner joins all
 * of these into a single log line.
 */
#include "common/identity.h"

#include "common/textfil.h"
#include "platform/env.h"
#include "platform/registry.h"
#include "platform/textcut.h"

std::string IpOverride;

namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::size_t kMaxIp = 15;
// Means no address: Usable rejects it, and ReadIPAddress returns it when no interface gives a
// usable one.
constexpr char kNoAddress[] = "0.0.0.0";

constexpr char kLogonKey[] = "Network\\Logon";
constexpr char kComputerNameKey[] = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr char kTcpipKey[] = "System\\CurrentControlSet\\Services\\TCPIP\\Parameters";
constexpr char kInterfacesKey[] =
    "System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";
constexpr char kPrintersKey[] = "System\\CurrentControlSet\\Control\\Print\\Printers";

// A missing value, or one that is no text, reads as the empty text.
std::string ReadText(const std::string& key, const std::string& name) {
  platform::RegValue value = platform::RegReadValue(key, name);
  return value.kind == platform::RegValue::Kind::Text ? value.text : std::string();
}

// An address value that exists but is no text counts as no address.
std::string ReadAddress(const std::string& key, const std::string& name) {
  platform::RegValue value = platform::RegReadValue(key, name);
  if (value.kind == platform::RegValue::Kind::Other) return kNoAddress;
  return value.text;
}

bool Usable(const std::string& address) { return !address.empty() && address != kNoAddress; }

}  // namespace

void SetIpOverride(const std::string& address) { IpOverride = platform::CutText(address, kMaxIp); }

std::string ReadLogonUser() {
  // While the logon key exists, its Username value is used even when it is empty. The
  // environment's user name is used only when the key is absent.
  if (platform::RegKeyExists(kLogonKey))
    return platform::CutText(ReadText(kLogonKey, "Username"), kMaxText);
  return platform::CutText(platform::EnvUserName(), kMaxText);
}

std::string ReadComputerName() {
  return platform::CutText(ReadText(kComputerNameKey, "ComputerName"), kMaxText);
}

std::string ReadDomain() {
  std::string domain = ReadText(kTcpipKey, "Domain");
  if (domain.empty()) domain = ReadText(kTcpipKey, "DhcpDomain");
  return platform::CutText(domain, kMaxText);
}

std::string ReadIPAddress() {
  if (!IpOverride.empty()) return platform::CutText(IpOverride, kMaxIp);
  // With neither Domain nor DhcpDomain set, no interface is looked at and the empty text is
  // returned, so the banner ends with "IP:".
  if (ReadDomain().empty()) return {};
  for (const std::string& name : platform::RegSubKeys(kInterfacesKey)) {
    const std::string key = std::string(kInterfacesKey) + "\\" + name;
    std::string address = ReadAddress(key, "DhcpIPAddress");
    // An interface's DHCP address wins. Its IPAddress value is tried only when the DHCP one is
    // empty or 0.0.0.0.
    if (!Usable(address)) address = ReadAddress(key, "IPAddress");
    if (Usable(address)) return platform::CutText(address, kMaxText);
  }
  return kNoAddress;
}

platform::OsPath ReadSpoolFolder() {
  return platform::RegReadPath(kPrintersKey, "DefaultSpoolDirectory");
}

platform::OsPath ReadTempFolder() { return platform::GetEnvPath(std::string("TEMP")); }

void LogLoginBanner() {
  LogLine("LOGIN: " + ReadLogonUser() + "  node: " + ReadComputerName() + "." + ReadDomain() +
          " IP:" + ReadIPAddress());
}
