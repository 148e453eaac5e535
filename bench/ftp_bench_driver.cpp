// Moves one file with the system's FTP client, for bench/ftp_bench.py.
//   ftp_bench_driver put|get PORT USER PASSWORD LOCAL REMOTE [active|passive][-tls] [SHA256]
// With "-tls" the client requires TLS and connects to "localhost", which the server's
// certificate must name; the trust store is the system's (SSL_CERT_FILE for a test authority).
// With SHA256, the certificate's fingerprint, the certificate is pinned instead: the Windows
// build under Wine then needs no test authority in the prefix's store.
// Exit status 0 when the transfer succeeded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transfer/ftpclient.h"

int main(int argc, char** argv) {
  if (argc < 7 || argc > 9) {
    std::fprintf(stderr,
                 "usage: %s put|get PORT USER PASSWORD LOCAL REMOTE [active|passive][-tls] "
                 "[SHA256]\n",
                 argv[0]);
    return 2;
  }
  std::string mode = argv[1];
  TFtpClient c;
  c.Host = "127.0.0.1";
  c.Port = std::atoi(argv[2]);
  c.Username = argv[3];
  c.Password = argv[4];
  std::string how = argc >= 8 ? argv[7] : "active";
  c.Passive = how.rfind("passive", 0) == 0;
  c.Tls = how.size() > 4 && how.compare(how.size() - 4, 4, "-tls") == 0;
  if (c.Tls) c.Host = "localhost";
  if (argc == 9) c.TlsFingerprint = argv[8];
  // Progress is reported as the window would see it, so its cost is part of the run.
  std::int64_t last = 0;
  c.OnWork = [&last](TWorkMode, std::int64_t n) { last = n; };
  bool ok = c.Connect() && (mode == "put" ? c.Put(argv[5], argv[6]) : c.Get(argv[6], argv[5]));
  if (!ok) std::fprintf(stderr, "%s\n", c.LastError().c_str());
  c.Disconnect();
  return ok ? 0 : 1;
}
