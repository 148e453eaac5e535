/*
 * Runs a Python server script from the transfer tests as a child process and learns its port from
 * the first line it prints. The constructor forks, and the child execs /usr/bin/python3 with its
 * stdout on a pipe. The parent reads that pipe for up to 20 s. The destructor sends SIGTERM, waits
 * about a second, then sends SIGKILL.
 */
#include "tests/transfer/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net.h"

namespace testing_support {

std::string TransferScript(const std::string& name) {
  return std::string(TESTS_SOURCE_DIR) + "/transfer/" + name;
}

ServerProcess::ServerProcess(const std::string& script, const std::vector<std::string>& args) {
  int out[2];
  // On failure pid_ stays -1 and port_ stays 0, so the destructor does nothing.
  if (pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> argv = {"/usr/bin/python3", TransferScript(script)};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ == 0) {
    // The dup2 copy on descriptor 1 does not carry O_CLOEXEC, so it survives execv while both
    // original pipe ends close.
    dup2(out[1], 1);
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    execv(a[0], a.data());
    _exit(127);
  }
  close(out[1]);
  // The first line is the port; a server that does not come up within 20 s is a failure.
  std::string line;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p = {out[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[64];
    ssize_t n = read(out[0], buf, sizeof buf);
    // End of file or a read error before a newline ends the wait, and port_ stays 0.
    if (n <= 0) break;
    line.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  // atoi takes the leading digits, so "8021\n" gives 8021.
  if (line.find('\n') != std::string::npos) port_ = std::atoi(line.c_str());
}

ServerProcess::~ServerProcess() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // 50 tries of 20 ms each give the server about one second to exit after SIGTERM.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

}  // namespace testing_support
