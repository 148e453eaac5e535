// TLS with Schannel, the system's own, and the Windows certificate store. Schannel works on
// buffers here and the bytes go through the TcpStream underneath, so every wait keeps the
// stream's time-outs. Schannel is told to leave the certificate to us: the chain, the name or
// the pin are checked after the handshake, where the reason can be told.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win.h"

#define SECURITY_WIN32
// SCH_CREDENTIALS, which TLS 1.3 needs, and the UNICODE_STRING it uses.
#define SCHANNEL_USE_BLACKLISTS
#include <subauth.h>
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/syserror.h"
#include "platform/tls.h"
#include "platform/tls_stream.h"
#include "platform/widetext.h"

namespace platform {
namespace {

// Records are gathered up to this size before they go to the socket, and the socket is read
// up to this size at a time: every read and write is a round through the system.
constexpr std::size_t kSendBatch = 1024 * 1024;
constexpr std::size_t kReceive = 1024 * 1024;

// The content type of a TLS record that carries an alert (before TLS 1.3 hides it).
constexpr unsigned char kAlertRecord = 21;

constexpr ULONG kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT |
                                ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                                ISC_REQ_STREAM | ISC_REQ_USE_SUPPLIED_CREDS |
                                ISC_REQ_MANUAL_CRED_VALIDATION;

std::string StatusText(long status) { return SystemErrorText(static_cast<int>(status)); }

std::wstring Wide(const std::string& text) {
  std::u16string units;
  SystemToUtf16(text, units);
  return std::wstring(units.begin(), units.end());
}

bool Fail(TlsError* error, TlsError::Kind kind, const std::string& message) {
  if (error) *error = {kind, message};
  return false;
}

// The address bytes of a numeric host, empty for a name.
std::string NumericAddress(const std::string& host) {
  in_addr v4;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
    return std::string(reinterpret_cast<const char*>(&v4), sizeof v4);
  in6_addr v6;
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1)
    return std::string(reinterpret_cast<const char*>(&v6), sizeof v6);
  return std::string();
}

// Whether the certificate names the address among its alternative names. The SSL policy
// compares names only.
bool NamesAddress(PCCERT_CONTEXT cert, const std::string& address) {
  PCERT_EXTENSION ext = CertFindExtension(szOID_SUBJECT_ALT_NAME2, cert->pCertInfo->cExtension,
                                          cert->pCertInfo->rgExtension);
  if (!ext) return false;
  CERT_ALT_NAME_INFO* names = nullptr;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, ext->Value.pbData,
                           ext->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size))
    return false;
  bool found = false;
  for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
    const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
    found = entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS &&
            entry.IPAddress.cbData == address.size() &&
            std::memcmp(entry.IPAddress.pbData, address.data(), address.size()) == 0;
  }
  LocalFree(names);
  return found;
}

class SchannelStream final : public TlsStream {
 public:
  SchannelStream(std::unique_ptr<TcpStream> raw, CredHandle* cred, const std::wstring& target)
      : TlsStream(std::move(raw)), cred_(cred), target_(target) {}
  ~SchannelStream() override {
    Abort();
    if (has_context_) DeleteSecurityContext(&context_);
  }

  // Runs the handshake to its end; false with the system's words on failure.
  bool Handshake(Clock::time_point deadline, TlsError* error) {
    if (!Negotiate(deadline, error)) return false;
    SECURITY_STATUS status = QueryContextAttributesW(&context_, SECPKG_ATTR_STREAM_SIZES, &sizes_);
    if (status != SEC_E_OK) return Fail(error, TlsError::kFailed, StatusText(status));
    return true;
  }

  // The server's certificate, with the intermediate ones it sent in its store; null when it
  // showed none. The caller frees it.
  PCCERT_CONTEXT PeerCertificate() {
    PCCERT_CONTEXT cert = nullptr;
    if (QueryContextAttributesW(&context_, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &cert) != SEC_E_OK)
      return nullptr;
    return cert;
  }

  bool Resumed() {
    SecPkgContext_SessionInfo info = {};
    return QueryContextAttributesW(&context_, SECPKG_ATTR_SESSION_INFO, &info) == SEC_E_OK &&
           (info.dwFlags & SSL_SESSION_RECONNECT);
  }

  long Read(char* data, std::size_t size, int timeout_ms) override {
    auto deadline = Deadline(timeout_ms);
    for (;;) {
      // Every whole record already here is decrypted first, so that a read gives all that
      // came, not a record at a time; a broken record shows after the text before it.
      while (!ended_ && !broken_ && plain_.size() - plain_at_ < size && in_at_ < in_.size()) {
        int r = Decrypt(deadline);
        if (r < 0) broken_ = true;
        if (r <= 0) break;
      }
      if (plain_at_ < plain_.size()) {
        std::size_t n = std::min(size, plain_.size() - plain_at_);
        std::memcpy(data, plain_.data() + plain_at_, n);
        plain_at_ += n;
        return static_cast<long>(n);
      }
      if (ended_) return 0;  // the peer's close_notify: a proper end
      if (broken_ || !raw_) return -1;
      long got = Fill(deadline);
      if (got == kTimedOut) return kTimedOut;
      // The socket ended without close_notify: the data may have been cut by anyone.
      if (got <= 0) return -1;
    }
  }

  bool Write(const char* data, std::size_t size, int timeout_ms) override {
    if (!raw_) return false;
    auto deadline = Deadline(timeout_ms);
    const std::size_t header = sizes_.cbHeader, trailer = sizes_.cbTrailer;
    const std::size_t most = sizes_.cbMaximumMessage;
    while (size > 0) {
      out_.clear();
      while (size > 0 && out_.size() + header + most + trailer <= kSendBatch) {
        std::size_t chunk = std::min(size, most);
        std::size_t at = out_.size();
        out_.resize(at + header + chunk + trailer);
        char* record = out_.data() + at;
        std::memcpy(record + header, data, chunk);
        SecBuffer buffers[4] = {
            {static_cast<ULONG>(header), SECBUFFER_STREAM_HEADER, record},
            {static_cast<ULONG>(chunk), SECBUFFER_DATA, record + header},
            {static_cast<ULONG>(trailer), SECBUFFER_STREAM_TRAILER, record + header + chunk},
            {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc = {SECBUFFER_VERSION, 4, buffers};
        if (EncryptMessage(&context_, 0, &desc, 0) != SEC_E_OK) return false;
        // The trailer can come out shorter than its most.
        out_.resize(at + buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
        data += chunk;
        size -= chunk;
      }
      if (!raw_->Write(out_.data(), out_.size(), MsLeft(deadline))) return false;
    }
    return true;
  }

  bool Buffered() const override { return plain_at_ < plain_.size() || in_at_ < in_.size(); }

 private:
  void SayGoodbye(Clock::time_point deadline) override {
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer token = {sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc desc = {SECBUFFER_VERSION, 1, &token};
    if (ApplyControlToken(&context_, &desc) != SEC_E_OK) return;
    SecBuffer out = {0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc out_desc = {SECBUFFER_VERSION, 1, &out};
    ULONG attributes = 0;
    SECURITY_STATUS status =
        InitializeSecurityContextW(cred_, &context_, const_cast<wchar_t*>(target_.c_str()),
                                   kContextFlags, 0, 0, nullptr, 0, nullptr, &out_desc,
                                   &attributes, nullptr);
    bool sent = true;
    if ((status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED) && out.pvBuffer)
      sent = raw_->Write(static_cast<char*>(out.pvBuffer), out.cbBuffer, MsLeft(deadline));
    if (out.pvBuffer) FreeContextBuffer(out.pvBuffer);
    char buf[16384];
    while (sent && raw_->Read(buf, sizeof buf, MsLeft(deadline)) > 0) {
    }
  }

  // InitializeSecurityContext over what the server sends, until the handshake ends. Also run
  // for the handshake messages that come after it (TLS 1.3 session tickets, key updates),
  // which DecryptMessage leaves in in_.
  bool Negotiate(Clock::time_point deadline, TlsError* error) {
    Compact();
    bool need_input = has_context_ && in_.empty();
    for (;;) {
      if (need_input) {
        long got = Fill(deadline);
        if (got == kTimedOut) return Fail(error, TlsError::kTimedOut, "");
        if (got <= 0)
          return Fail(error, TlsError::kFailed, "serveren lukket forbindelsen under forhandlingen");
      }
      SecBuffer out = {0, SECBUFFER_TOKEN, nullptr};
      SecBufferDesc out_desc = {SECBUFFER_VERSION, 1, &out};
      SecBuffer in[2] = {{static_cast<ULONG>(in_.size()), SECBUFFER_TOKEN, in_.data()},
                         {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc in_desc = {SECBUFFER_VERSION, 2, in};
      ULONG attributes = 0;
      wchar_t* target = const_cast<wchar_t*>(target_.c_str());
      SECURITY_STATUS status;
      if (!has_context_) {
        status = InitializeSecurityContextW(cred_, nullptr, target, kContextFlags, 0, 0, nullptr,
                                            0, &context_, &out_desc, &attributes, nullptr);
        if (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED) has_context_ = true;
      } else {
        status = InitializeSecurityContextW(cred_, &context_, target, kContextFlags, 0, 0,
                                            &in_desc, 0, nullptr, &out_desc, &attributes,
                                            nullptr);
      }
      // An alert that tells the server why goes out on failure too.
      bool sent = true;
      if (out.pvBuffer) {
        if (out.cbBuffer > 0)
          sent = raw_->Write(static_cast<char*>(out.pvBuffer), out.cbBuffer, MsLeft(deadline));
        FreeContextBuffer(out.pvBuffer);
      }
      if (status == SEC_E_INCOMPLETE_MESSAGE) {
        need_input = true;
        continue;
      }
      if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED)
        return Fail(error, TlsError::kFailed, StatusText(status));
      if (!sent) return Fail(error, TlsError::kTimedOut, "");
      // What Schannel did not take belongs to the next message, or to the data after the end.
      if (in[1].BufferType == SECBUFFER_EXTRA && in[1].cbBuffer > 0 &&
          in[1].cbBuffer <= in_.size())
        in_.erase(in_.begin(), in_.end() - in[1].cbBuffer);
      else if (has_context_)
        in_.clear();
      if (status == SEC_E_OK) return true;
      need_input = in_.empty();
    }
  }

  // Decrypts the record at in_at_: 1 when it gave something (data, the end, a handshake
  // message dealt with), 0 when more bytes are needed, -1 on an error.
  int Decrypt(Clock::time_point deadline) {
    const std::size_t left = in_.size() - in_at_;
    char* record = in_.data() + in_at_;
    SecBuffer buffers[4] = {{static_cast<ULONG>(left), SECBUFFER_DATA, record},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc desc = {SECBUFFER_VERSION, 4, buffers};
    const bool alert = static_cast<unsigned char>(*record) == kAlertRecord;
    SECURITY_STATUS status = DecryptMessage(&context_, &desc, 0, nullptr);
    if (status == SEC_E_INCOMPLETE_MESSAGE) return 0;
    if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE && status != SEC_I_CONTEXT_EXPIRED)
      return -1;
    // The plain text points into in_, which is decrypted in place; what is left over is the
    // end of in_, where the next record starts.
    plain_.erase(0, plain_at_);
    plain_at_ = 0;
    std::size_t got = 0, extra = 0;
    for (const SecBuffer& b : buffers) {
      if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0) {
        plain_.append(static_cast<const char*>(b.pvBuffer), b.cbBuffer);
        got += b.cbBuffer;
      }
      if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer <= left) extra = b.cbBuffer;
    }
    in_at_ = in_.size() - extra;
    // Wine's Schannel tells the peer's close_notify as a record with nothing in it, where
    // Windows says the context expired: an alert that decrypts without an error is that end.
    if (status == SEC_I_CONTEXT_EXPIRED || (status == SEC_E_OK && alert && got == 0)) ended_ = true;
    if (status == SEC_I_RENEGOTIATE && !Negotiate(deadline, nullptr)) return -1;
    return 1;
  }

  // Moves what the socket has to the end of in_: bytes moved, 0 at the socket's end,
  // kTimedOut or -1.
  long Fill(Clock::time_point deadline) {
    Compact();
    if (!receive_) receive_ = std::make_unique_for_overwrite<char[]>(kReceive);
    long n = raw_->Read(receive_.get(), kReceive, MsLeft(deadline));
    if (n > 0) in_.insert(in_.end(), receive_.get(), receive_.get() + n);
    return n;
  }

  // Drops the records decrypted from the front of in_.
  void Compact() {
    in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(in_at_));
    in_at_ = 0;
  }

  CredHandle* cred_;
  std::wstring target_;
  CtxtHandle context_ = {};
  bool has_context_ = false;
  SecPkgContext_StreamSizes sizes_ = {};
  std::vector<char> in_;   // received, not yet decrypted from in_at_ on
  std::size_t in_at_ = 0;
  std::unique_ptr<char[]> receive_;  // what one read of the socket takes
  std::string plain_;      // decrypted, not yet read from plain_at_ on
  std::size_t plain_at_ = 0;
  std::vector<char> out_;  // records on their way out
  bool ended_ = false;
  bool broken_ = false;  // a record failed to decrypt
};

class SchannelClient final : public TlsClient {
 public:
  SchannelClient(const std::string& host, std::vector<std::uint8_t> pin)
      : target_(Wide(host)), address_(NumericAddress(host)), pin_(std::move(pin)) {}
  ~SchannelClient() override {
    if (has_credentials_) FreeCredentialsHandle(&credentials_);
  }

  // One credentials handle for every connection: Schannel's session cache is kept per handle
  // and target name, so the data connections resume the control connection's session.
  bool Init(TlsError* error) {
    const DWORD flags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS |
                        SCH_USE_STRONG_CRYPTO;
    // TLS 1.3 needs the newer structure, which older systems refuse; they get the older one
    // and TLS 1.2.
    TLS_PARAMETERS parameters = {};
    parameters.grbitDisabledProtocols =
        static_cast<DWORD>(~(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT));
    SCH_CREDENTIALS current = {};
    current.dwVersion = SCH_CREDENTIALS_VERSION;
    current.dwFlags = flags;
    current.cTlsParameters = 1;
    current.pTlsParameters = &parameters;
    SECURITY_STATUS status = Acquire(&current);
    if (status != SEC_E_OK) {
      SCHANNEL_CRED older = {};
      older.dwVersion = SCHANNEL_CRED_VERSION;
      older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
      older.dwFlags = flags;
      status = Acquire(&older);
    }
    if (status != SEC_E_OK) return Fail(error, TlsError::kFailed, StatusText(status));
    has_credentials_ = true;
    return true;
  }

  bool Secure(std::unique_ptr<TcpStream>& stream, int timeout_ms, TlsError* error) override {
    auto deadline = Deadline(timeout_ms);
    auto tls = std::make_unique<SchannelStream>(std::move(stream), &credentials_, target_);
    if (!tls->Handshake(deadline, error) || !Verify(*tls, error)) {
      stream = tls->Release();
      return false;
    }
    stream = std::move(tls);
    return true;
  }

 private:
  SECURITY_STATUS Acquire(void* data) {
    wchar_t package[] = UNISP_NAME_W;
    TimeStamp expiry;
    return AcquireCredentialsHandleW(nullptr, package, SECPKG_CRED_OUTBOUND, nullptr, data,
                                     nullptr, nullptr, &credentials_, &expiry);
  }

  bool Verify(SchannelStream& tls, TlsError* error) {
    PCCERT_CONTEXT cert = tls.PeerCertificate();
    if (!cert) {
      // A resumed session is the server that was verified when the session began.
      if (tls.Resumed()) return true;
      return Fail(error, TlsError::kUntrusted, "serveren viste intet sertifikat");
    }
    bool ok = pin_.empty() ? VerifyChain(cert, error) : VerifyPin(cert, error);
    CertFreeCertificateContext(cert);
    return ok;
  }

  bool VerifyPin(PCCERT_CONTEXT cert, TlsError* error) {
    BYTE digest[32];
    DWORD length = sizeof digest;
    if (!CryptHashCertificate2(L"SHA256", 0, nullptr, cert->pbCertEncoded, cert->cbCertEncoded,
                               digest, &length))
      return Fail(error, TlsError::kFailed, SystemErrorText(static_cast<int>(GetLastError())));
    if (length != pin_.size() || std::memcmp(digest, pin_.data(), length) != 0)
      return Fail(error, TlsError::kPinMismatch, "");
    return true;
  }

  // Against the certificate store, for a server; revocation is not asked about, as there is
  // nothing to ask for a company's own authority.
  bool VerifyChain(PCCERT_CONTEXT cert, TlsError* error) {
    LPSTR usages[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
    CERT_CHAIN_PARA chain_para = {};
    chain_para.cbSize = sizeof chain_para;
    chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
    chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
    chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    if (!CertGetCertificateChain(nullptr, cert, nullptr, cert->hCertStore, &chain_para, 0, nullptr,
                                 &chain))
      return Fail(error, TlsError::kFailed, SystemErrorText(static_cast<int>(GetLastError())));
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl = {};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    // Without a name the policy checks none: a numeric host is looked for among the
    // certificate's addresses below.
    if (address_.empty()) ssl.pwszServerName = const_cast<wchar_t*>(target_.c_str());
    CERT_CHAIN_POLICY_PARA policy = {};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof status;
    BOOL done = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status);
    CertFreeCertificateChain(chain);
    if (!done)
      return Fail(error, TlsError::kFailed, SystemErrorText(static_cast<int>(GetLastError())));
    if (status.dwError == static_cast<DWORD>(CERT_E_CN_NO_MATCH))
      return Fail(error, TlsError::kNameMismatch, "");
    if (status.dwError != 0)
      return Fail(error, TlsError::kUntrusted, StatusText(static_cast<long>(status.dwError)));
    if (!address_.empty() && !NamesAddress(cert, address_))
      return Fail(error, TlsError::kNameMismatch, "");
    return true;
  }

  std::wstring target_;
  std::string address_;
  std::vector<std::uint8_t> pin_;
  CredHandle credentials_ = {};
  bool has_credentials_ = false;
};

}  // namespace

std::unique_ptr<TlsClient> TlsClient::Create(const std::string& host,
                                             const std::vector<std::uint8_t>& pin,
                                             TlsError* error) {
  auto client = std::make_unique<SchannelClient>(host, pin);
  if (!client->Init(error)) return nullptr;
  return client;
}

}  // namespace platform
