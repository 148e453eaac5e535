// A server script of the transfer tests run as a child process: it prints its port on its
// first line, and is stopped by its process id when the object goes away.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

class ServerProcess {
 public:
  // Runs /usr/bin/python3 with the script (from tests/transfer/) and its arguments.
  ServerProcess(const std::string& script, const std::vector<std::string>& args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int port() const { return port_; }  // 0 when the server did not come up

 private:
  int pid_ = -1;
  int port_ = 0;
};

std::string TransferScript(const std::string& name);

}  // namespace testing_support
