/*
 * Starts a vsftpd or ProFTPD test server through its script. The script and the login come from a
 * table indexed by the daemon enum. The script's arguments are an optional "ipv6", then the mode
 * and the served root, then, with a certificate, the shared certificate folder and the
 * certificate's name, plus "any-session" when the TLS client resumes no sessions. Every server
 * shares one static certificate folder. The first server that starts with a certificate and a port
 * makes that folder's authority trusted, once per process.
 */
#include "tests/transfer/ftpd_server.h"

#include <vector>

namespace testing_support {

namespace {
// One authority for the whole program: a Windows process keeps the root store it read first.
const TempDir& Certificates() {
  static TempDir certs;
  return certs;
}

struct Daemon {
  const char* name;
  const char* script;
  const char* user;  // as the script serves it
  const char* password;
};

const Daemon& Of(FtpDaemon daemon) {
  static const Daemon daemons[] = {
      {"Vsftpd", "vsftpd_server.py", "anonymous", "guest@"},
      {"Proftpd", "proftpd_server.py", "writer", "secret"},
  };
  // The table's rows must stay in the enum's order, because the enum's value is the index.
  return daemons[static_cast<int>(daemon)];
}

std::vector<std::string> Arguments(const std::string& mode, const std::string& root,
                                   const std::string& cert, bool ipv6) {
  std::vector<std::string> args;
  if (ipv6) args.push_back("ipv6");
  args.insert(args.end(), {mode, root});
  if (cert.empty()) return args;
  args.insert(args.end(), {Certificates().path(), cert});
  if (!TlsResumesSessions()) args.push_back("any-session");
  return args;
}
}  // namespace

std::string Name(FtpDaemon daemon) { return Of(daemon).name; }

FtpdServer::FtpdServer(FtpDaemon daemon, const std::string& mode, const std::string& cert,
                       bool ipv6)
    : cert_(cert),
      user_(Of(daemon).user),
      password_(Of(daemon).password),
      server_(Of(daemon).script, Arguments(mode, root.path(), cert, ipv6)) {
  // The first server made the authority.
  static bool trusted = false;
  // A port above zero shows the server came up. If it did not, trusted stays false and a later
  // server tries again.
  if (!trusted && !cert.empty() && port() > 0) {
    TrustAuthority(Certificates() / "ca.pem");
    trusted = true;
  }
}

std::string FtpdServer::Fingerprint() const {
  return ReadFile(Certificates() / (cert_ + ".sha256"));
}

}  // namespace testing_support
