// TLS with OpenSSL, the system's library, and the system's trust store. OpenSSL works on
// memory buffers here and the bytes go through the TcpStream underneath, so every wait keeps
// the stream's time-outs. Verification is decided after the handshake, so that the failure
// can be told in words: untrusted, another name, another certificate than the pinned one.
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/tls.h"
#include "platform/tls_stream.h"

namespace platform {
namespace {

std::string LibraryError() {
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return std::string();
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

bool IsNumericAddress(const std::string& host) {
  ASN1_OCTET_STRING* ip = a2i_IPADDRESS(host.c_str());
  if (!ip) return false;
  ASN1_OCTET_STRING_free(ip);
  return true;
}

struct SslFree {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
  void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
  void operator()(SSL_SESSION* s) const { SSL_SESSION_free(s); }
};

class OpenSslStream final : public TlsStream {
 public:
  OpenSslStream(std::unique_ptr<TcpStream> raw, SSL* ssl) : TlsStream(std::move(raw)), ssl_(ssl) {
    in_ = BIO_new(BIO_s_mem());
    out_ = BIO_new(BIO_s_mem());
    // An empty input buffer means "wait for more", never the end.
    BIO_set_mem_eof_return(in_, -1);
    SSL_set_bio(ssl_.get(), in_, out_);
  }

  bool Ready() const { return in_ && out_; }
  SSL* ssl() { return ssl_.get(); }

  // Runs the handshake to its end; false with the library's words on failure.
  bool Handshake(Clock::time_point deadline, TlsError* error) {
    for (;;) {
      ERR_clear_error();
      int r = SSL_connect(ssl_.get());
      if (!Flush(deadline)) return Fail(error, TlsError::kTimedOut, "");
      if (r == 1) return true;
      int e = SSL_get_error(ssl_.get(), r);
      if (e != SSL_ERROR_WANT_READ) return Fail(error, TlsError::kFailed, LibraryError());
      long n = Fill(deadline);
      if (n == kTimedOut) return Fail(error, TlsError::kTimedOut, "");
      if (n <= 0)
        return Fail(error, TlsError::kFailed, "serveren lukket forbindelsen under forhandlingen");
    }
  }

  long Read(char* data, std::size_t size, int timeout_ms) override {
    auto deadline = Deadline(timeout_ms);
    for (;;) {
      if (!raw_) return -1;
      ERR_clear_error();
      int n = SSL_read(ssl_.get(), data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
      if (n > 0) return n;
      int e = SSL_get_error(ssl_.get(), n);
      if (e == SSL_ERROR_ZERO_RETURN) return 0;  // the peer's close_notify: a proper end
      if (e != SSL_ERROR_WANT_READ) return -1;
      // Reading can have something to send (a key update's answer).
      if (!Flush(deadline)) return kTimedOut;
      long got = Fill(deadline);
      if (got == kTimedOut) return kTimedOut;
      // The socket ended without close_notify: the data may have been cut by anyone.
      if (got <= 0) return -1;
    }
  }

  bool Write(const char* data, std::size_t size, int timeout_ms) override {
    if (!raw_) return false;
    auto deadline = Deadline(timeout_ms);
    while (size > 0) {
      int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
      ERR_clear_error();
      // Into memory: it takes everything at once.
      int n = SSL_write(ssl_.get(), data, chunk);
      if (n <= 0) return false;
      if (!Flush(deadline)) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  bool Buffered() const override {
    return SSL_pending(ssl_.get()) > 0 || BIO_ctrl_pending(in_) > 0;
  }

 private:
  void SayGoodbye(Clock::time_point deadline) override {
    for (;;) {
      ERR_clear_error();
      int r = SSL_shutdown(ssl_.get());
      if (!Flush(deadline) || r != 0) break;
      if (Fill(deadline) <= 0) break;
    }
  }

  bool Fail(TlsError* error, TlsError::Kind kind, const std::string& message) {
    if (error) {
      error->kind = kind;
      error->message = message;
    }
    return false;
  }

  // Sends what OpenSSL has written into its output buffer.
  // In large pieces: every write to the socket is a round of its own.
  bool Flush(Clock::time_point deadline) {
    while (BIO_ctrl_pending(out_) > 0) {
      if (out_buf_.empty()) out_buf_.resize(256 * 1024);
      int n = BIO_read(out_, out_buf_.data(), static_cast<int>(out_buf_.size()));
      if (n <= 0) break;
      if (!raw_->Write(out_buf_.data(), static_cast<std::size_t>(n), MsLeft(deadline)))
        return false;
    }
    return true;
  }

  // Moves what the socket has into OpenSSL's input buffer: bytes moved, 0 at the socket's
  // end, kTimedOut or -1.
  long Fill(Clock::time_point deadline) {
    char buf[65536];
    long n = raw_->Read(buf, sizeof buf, MsLeft(deadline));
    if (n > 0) BIO_write(in_, buf, static_cast<int>(n));
    return n;
  }

  std::unique_ptr<SSL, SslFree> ssl_;
  std::vector<char> out_buf_;
  BIO* in_ = nullptr;   // owned by ssl_
  BIO* out_ = nullptr;  // owned by ssl_
};

class OpenSslClient final : public TlsClient {
 public:
  OpenSslClient(std::string host, std::vector<std::uint8_t> pin)
      : host_(std::move(host)), pin_(std::move(pin)) {}

  bool Init(TlsError* error) {
    ctx_.reset(SSL_CTX_new(TLS_client_method()));
    if (!ctx_ || !SSL_CTX_set_min_proto_version(ctx_.get(), TLS1_2_VERSION) ||
        !SSL_CTX_set_default_verify_paths(ctx_.get())) {
      if (error) *error = {TlsError::kFailed, LibraryError()};
      return false;
    }
    // The chain and the name are checked after the handshake, where the reason can be told.
    SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_NONE, nullptr);
    // Sessions are kept here, not in OpenSSL's cache (TLS 1.3 sends them after the handshake,
    // often several).
    SSL_CTX_set_session_cache_mode(ctx_.get(),
                                   SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_set_app_data(ctx_.get(), this);
    SSL_CTX_sess_set_new_cb(ctx_.get(), [](SSL* ssl, SSL_SESSION* session) {
      auto* self = static_cast<OpenSslClient*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
      if (self->fresh_.size() == kFreshKept) self->fresh_.erase(self->fresh_.begin());
      self->fresh_.emplace_back(session);
      return 1;  // the session is ours now
    });
    return true;
  }

  bool Secure(std::unique_ptr<TcpStream>& stream, int timeout_ms, TlsError* error) override {
    auto deadline = Deadline(timeout_ms);
    SSL* ssl = SSL_new(ctx_.get());
    if (!ssl) {
      if (error) *error = {TlsError::kFailed, LibraryError()};
      return false;
    }
    if (IsNumericAddress(host_)) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host_.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl, host_.c_str());
      SSL_set1_host(ssl, host_.c_str());
    }
    if (!fresh_.empty()) {
      offered_ = std::move(fresh_.back());
      fresh_.pop_back();
    }
    if (offered_) SSL_set_session(ssl, offered_.get());
    auto tls = std::make_unique<OpenSslStream>(std::move(stream), ssl);
    bool ok = tls->Ready() && tls->Handshake(deadline, error) && Verify(tls->ssl(), error);
    if (!ok) {
      stream = tls->Release();
      return false;
    }
    stream = std::move(tls);
    return true;
  }

 private:
  bool Verify(SSL* ssl, TlsError* error) {
    // A resumed session is the server that was verified when the session began.
    if (SSL_session_reused(ssl)) return true;
    X509* cert = SSL_get0_peer_certificate(ssl);
    if (!cert) return Fail(error, TlsError::kUntrusted, "serveren viste intet sertifikat");
    if (!pin_.empty()) {
      unsigned char digest[EVP_MAX_MD_SIZE];
      unsigned int length = 0;
      if (!X509_digest(cert, EVP_sha256(), digest, &length) || length != pin_.size() ||
          std::memcmp(digest, pin_.data(), length) != 0)
        return Fail(error, TlsError::kPinMismatch, "");
      return true;
    }
    long result = SSL_get_verify_result(ssl);
    if (result == X509_V_OK) return true;
    if (result == X509_V_ERR_HOSTNAME_MISMATCH || result == X509_V_ERR_IP_ADDRESS_MISMATCH)
      return Fail(error, TlsError::kNameMismatch, "");
    return Fail(error, TlsError::kUntrusted, X509_verify_cert_error_string(result));
  }

  bool Fail(TlsError* error, TlsError::Kind kind, const std::string& message) {
    if (error) *error = {kind, message};
    return false;
  }

  std::string host_;
  std::vector<std::uint8_t> pin_;
  std::unique_ptr<SSL_CTX, SslFree> ctx_;
  // A TLS 1.3 ticket is for one connection: a server that keeps its sessions itself takes each
  // once (and may send none with an upload), so every connection offers the newest ticket not
  // yet offered. A server whose tickets serve again gets the last one again when no new one
  // came; so does a TLS 1.2 session, which serves every connection.
  static constexpr std::size_t kFreshKept = 8;
  std::vector<std::unique_ptr<SSL_SESSION, SslFree>> fresh_;  // newest last
  std::unique_ptr<SSL_SESSION, SslFree> offered_;
};

}  // namespace

std::unique_ptr<TlsClient> TlsClient::Create(const std::string& host,
                                             const std::vector<std::uint8_t>& pin,
                                             TlsError* error) {
  auto client = std::make_unique<OpenSslClient>(host, pin);
  if (!client->Init(error)) return nullptr;
  return client;
}

}  // namespace platform
