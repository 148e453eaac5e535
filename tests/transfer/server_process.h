// A server script of the transfer tests run as a child process: it prints its port on its
// first line, and is stopped when the object goes away.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform {
class NetContext;
class TcpStream;
}  // namespace platform

namespace testing_support {

class ServerProcess {
 public:
  // Runs /usr/bin/python3 with the script (from tests/transfer/) and its arguments. Under
  // Wine the test runs inside server_launcher.py, which starts the script; arguments that
  // are Windows paths reach it as the host's paths.
  ServerProcess(const std::string& script, const std::vector<std::string>& args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }  // 0 when the server did not come up

 private:
  int pid_ = -1;
  int port_ = 0;
  // Under Wine: the connection to the launcher, which keeps the server running while open.
  std::unique_ptr<platform::NetContext> net_;
  std::unique_ptr<platform::TcpStream> link_;
};

std::string TransferScript(const std::string& name);

}  // namespace testing_support
