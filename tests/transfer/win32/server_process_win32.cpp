// Under Wine the servers run on the host, started by server_launcher.py, which the test runs
// inside; one connection to it per server, held open for the server's lifetime.
#include <windows.h>

#include <cstdlib>

#include "platform/env.h"
#include "platform/net.h"
#include "tests/transfer/server_process.h"

namespace testing_support {

namespace {
constexpr int kTimeoutMs = 20000;  // for a server to come up, as on the host

bool IsWindowsPath(const std::string& s) {
  return s.size() >= 3 && s[1] == ':' && (s[2] == '\\' || s[2] == '/');
}

// The host's path for a path in the Wine prefix, through Wine's own mapping.
std::string HostPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!to_unix) return path;
  std::wstring wide(path.size() + 1, L'\0');
  int n = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(),
                              static_cast<int>(wide.size()));
  if (n <= 0) return path;
  char* unix_path = to_unix(wide.c_str());
  if (!unix_path) return path;
  std::string result = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}
}  // namespace

std::string TransferScript(const std::string& name) {
  return std::string(TESTS_SOURCE_DIR) + "/transfer/" + name;
}

ServerProcess::ServerProcess(const std::string& script, const std::vector<std::string>& args) {
  int launcher = std::atoi(platform::GetEnv("CLEANER_SERVER_LAUNCHER").c_str());
  if (launcher <= 0 || launcher > 65535) return;
  net_ = platform::NetContext::Create();
  link_ = net_->Connect("127.0.0.1", static_cast<std::uint16_t>(launcher), kTimeoutMs, nullptr);
  if (!link_) return;
  std::string request = std::to_string(args.size() + 1) + "\n" + script + "\n";
  for (const auto& a : args) request += (IsWindowsPath(a) ? HostPath(a) : a) + "\n";
  if (!link_->Write(request.data(), request.size(), kTimeoutMs)) return;
  std::string line;
  char buf[64];
  while (line.find('\n') == std::string::npos) {
    long n = link_->Read(buf, sizeof buf, kTimeoutMs);
    if (n <= 0) return;
    line.append(buf, static_cast<std::size_t>(n));
  }
  port_ = std::atoi(line.c_str());
}

// Closing the connection stops the server.
ServerProcess::~ServerProcess() {
  if (link_) link_->Close();
}

}  // namespace testing_support
