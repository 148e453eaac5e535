// The HKEY_LOCAL_MACHINE view on Linux: the .reg file named by BRASTELO_REGISTRY, that file
// alone; otherwise the few keys the identity look-ups need, taken from the host.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/regfile.h"
#include "platform/registry.h"
#include "platform/wholefile.h"

namespace platform {
namespace {

constexpr char kComputerNameKey[] = "System\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
constexpr char kTcpipKey[] = "System\\CurrentControlSet\\Services\\TCPIP\\Parameters";
constexpr char kInterfacesKey[] =
    "System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";
// A registry export is small; anything larger is not one.
constexpr std::size_t kMaxFileSize = 16 << 20;

RegValue Text(std::string text) { return {RegValue::Kind::Text, std::move(text)}; }

// The whole file, or nothing when it is missing, unreadable, not a regular file or too large.
std::string ReadRegistryFile(const char* path) {
  std::string data;
  ReadWholeFile(path, data, kMaxFileSize);
  return data;
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

// The host's DNS domain: from its fully qualified name, else the resolver's own domain or first
// search entry; empty when the host has none.
std::string HostDomain() {
  std::string host = HostName();
  if (auto dot = host.find('.'); dot != std::string::npos) return host.substr(dot + 1);
  if (!host.empty()) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
      std::string canonical = found && found->ai_canonname ? found->ai_canonname : "";
      ::freeaddrinfo(found);
      if (auto dot = canonical.find('.'); dot != std::string::npos) {
        std::string domain = canonical.substr(dot + 1);
        if (!domain.empty() && domain.back() == '.') domain.pop_back();
        if (!domain.empty()) return domain;
      }
    }
  }
  struct __res_state state {};
  std::string domain;
  if (::res_ninit(&state) == 0) {
    domain = state.defdname;
    ::res_nclose(&state);
  }
  while (!domain.empty() && domain.back() == '.') domain.pop_back();
  return domain;
}

// The domain is looked up only when asked for, as it may need the resolver.
RegTree HostTree(bool with_domain) {
  RegTree tree;
  std::string host = HostName();
  tree.SetValue(kComputerNameKey, "ComputerName", Text(host.substr(0, host.find('.'))));
  tree.AddKey(kInterfacesKey);
  if (with_domain) tree.SetValue(kTcpipKey, "Domain", Text(HostDomain()));

  // One subkey per interface that is up and has an IPv4 address, holding its first address.
  // The loopback interface is no network interface here, as on Windows.
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return tree;
  for (ifaddrs* ifa = list; ifa; ifa = ifa->ifa_next) {
    if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET || !ifa->ifa_name) continue;
    if ((ifa->ifa_flags & IFF_LOOPBACK) || !(ifa->ifa_flags & IFF_UP)) continue;
    std::string key = std::string(kInterfacesKey) + "\\" + ifa->ifa_name;
    if (tree.Value(key, "IPAddress").kind != RegValue::Kind::Missing) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(ifa->ifa_addr);
    if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
      tree.SetValue(key, "IPAddress", Text(text));
  }
  ::freeifaddrs(list);
  return tree;
}

// Read afresh at every look-up: the look-ups keep no state, and the file is small.
RegTree View(bool with_domain) {
  if (const char* file = std::getenv("BRASTELO_REGISTRY"))
    return RegTree::Parse(ReadRegistryFile(file));
  return HostTree(with_domain);
}

}  // namespace

bool RegKeyExists(const std::string& key) { return View(false).KeyExists(key); }

RegValue RegReadValue(const std::string& key, const std::string& name) {
  return View(RegTree::SameKey(key, kTcpipKey)).Value(key, name);
}

OsPath RegReadPath(const std::string& key, const std::string& name) {
  RegValue value = RegReadValue(key, name);
  return value.kind == RegValue::Kind::Text ? OsPath(value.text) : OsPath();
}

std::vector<std::string> RegSubKeys(const std::string& key) { return View(false).SubKeys(key); }

}  // namespace platform
