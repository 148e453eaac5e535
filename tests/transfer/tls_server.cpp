#include "tests/transfer/tls_server.h"

namespace testing_support {

namespace {
// One authority for the whole program: a Windows process keeps the root store it read first.
const TempDir& Certificates() {
  static TempDir certs;
  return certs;
}

std::vector<std::string> Arguments(const std::string& mode, const std::string& root,
                                   const std::string& kind) {
  std::vector<std::string> args = {mode, root, Certificates().path(), kind};
  if (!TlsResumesSessions()) args.push_back("any-session");
  return args;
}
}  // namespace

TlsServer::TlsServer(const std::string& mode, const std::string& kind)
    : kind_(kind), server_("vsftpd_server.py", Arguments(mode, root.path(), kind)) {
  // The first server made the authority.
  static bool trusted = false;
  if (!trusted && port() > 0) {
    TrustAuthority(Certificates() / "ca.pem");
    trusted = true;
  }
}

std::string TlsServer::Fingerprint() const {
  return ReadFile(Certificates() / (kind_ + ".sha256"));
}

}  // namespace testing_support
