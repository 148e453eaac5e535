// TLS on top of a connected TcpStream, from the system's own library, for explicit FTPS. The
// server is always verified: against the system's trust store and the host name, or, for a
// server with a certificate of its own making, against the SHA-256 fingerprint the user pinned.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"

namespace platform {

struct TlsError {
  enum Kind {
    kNone,
    kUntrusted,     // the certificate chain does not lead to a trusted authority
    kNameMismatch,  // the certificate is not made out to the host connected to
    kPinMismatch,   // the certificate is not the pinned one
    kTimedOut,      // the handshake did not end within the time-out
    kFailed         // the handshake itself failed (protocol, network)
  };
  Kind kind = kNone;
  std::string message;  // the library's or the system's own words, when it has some
};

// One per control connection: the connections it secures after the first resume the first
// one's session, as FTP servers ask of their data connections.
class TlsClient {
 public:
  virtual ~TlsClient() = default;
  // host: the name (or numeric address) the certificate must be made out to. pin: the
  // certificate's SHA-256 digest (32 bytes), or empty to verify against the trust store.
  static std::unique_ptr<TlsClient> Create(const std::string& host,
                                           const std::vector<std::uint8_t>& pin,
                                           TlsError* error);

  // Does the handshake on stream and verifies the server. On success stream is replaced by
  // its secured form; on failure it is left as it was, for the caller to close.
  virtual bool Secure(std::unique_ptr<TcpStream>& stream, int timeout_ms, TlsError* error) = 0;
};

}  // namespace platform
