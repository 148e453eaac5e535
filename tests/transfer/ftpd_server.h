// The real FTP servers of the tests of both builds, vsftpd and ProFTPD, each in one mode. With a
// certificate they require TLS for the login and every data connection, and that data
// connections resume the control connection's session (both kinds' own default).
#pragma once
#include <string>

#include "tests/support/tempdir.h"
#include "tests/transfer/server_process.h"

namespace testing_support {

enum class FtpDaemon { kVsftpd, kProftpd };

// "Vsftpd", "Proftpd": for test names and messages.
std::string Name(FtpDaemon daemon);

class FtpdServer {
 public:
  // mode: "passive-only" or "active-only"; cert: the certificate it shows, as tls_certs.py
  // names them, or empty for plain FTP. The certificates are made at test time into one folder
  // per test program, whose test authority the program's TLS client trusts from the first
  // server on. It listens on 127.0.0.1, or on ::1 with ipv6.
  FtpdServer(FtpDaemon daemon, const std::string& mode, const std::string& cert,
             bool ipv6 = false);
  int port() const { return server_.port(); }
  // The certificate's SHA-256 fingerprint as openssl prints it (pairs of digits, colons).
  std::string Fingerprint() const;
  // The login that writes to root: vsftpd's anonymous user, ProFTPD's user of its own.
  const std::string& user() const { return user_; }
  const std::string& password() const { return password_; }

  TempDir root;  // what the server serves

 private:
  std::string cert_, user_, password_;
  ServerProcess server_;
};

// Whether this program's TLS client resumes a session on a later connection: Wine's Schannel
// never does (it keeps no session to resume), so a server for it lets every data connection
// start a session of its own.
bool TlsResumesSessions();

// Makes the authority (a PEM file) one that this program's TLS client trusts, until the program
// ends: on Linux the only one in the trust store OpenSSL reads; on Windows one in the current
// user's root store, whose chain engine reads the store once per process.
void TrustAuthority(const std::string& pem);

}  // namespace testing_support
