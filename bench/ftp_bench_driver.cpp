// Moves one file with the system's FTP client, for bench/ftp_bench.py.
//   ftp_bench_driver put|get PORT USER PASSWORD LOCAL REMOTE [active|passive]
// Exit status 0 when the transfer succeeded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transfer/ftpclient.h"

int main(int argc, char** argv) {
  if (argc != 7 && argc != 8) {
    std::fprintf(stderr, "usage: %s put|get PORT USER PASSWORD LOCAL REMOTE [active|passive]\n",
                 argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  TFtpClient c;
  c.Host = "127.0.0.1";
  c.Port = std::atoi(argv[2]);
  c.Username = argv[3];
  c.Password = argv[4];
  c.Passive = argc == 8 && std::string(argv[7]) == "passive";
  // Progress is reported as the window would see it, so its cost is part of the run.
  std::int64_t last = 0;
  c.OnWork = [&last](TWorkMode, std::int64_t n) { last = n; };
  bool ok = c.Connect() && (mode == "put" ? c.Put(argv[5], argv[6]) : c.Get(argv[6], argv[5]));
  if (!ok) std::fprintf(stderr, "%s\n", c.LastError().c_str());
  c.Disconnect();
  return ok ? 0 : 1;
}
