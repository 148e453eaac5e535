// The TLS client of the Windows build as the tests find it: the test authority goes into the
// current user's root store, and out again when the program ends (Wine adds it without asking;
// Windows itself would ask the user first).
#include <windows.h>
#include <wincrypt.h>

#include <stdexcept>
#include <vector>

#include "tests/transfer/ftpd_server.h"

namespace testing_support {

namespace {
class RootEntry {
 public:
  explicit RootEntry(const std::string& pem) {
    std::string text = ReadFile(pem);
    DWORD size = 0;
    if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
      throw std::runtime_error("not a PEM certificate: " + pem);
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64HEADER,
                         der.data(), &size, nullptr, nullptr);
    store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (!store_ || !CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, der.data(), size,
                                                     CERT_STORE_ADD_REPLACE_EXISTING, &cert_))
      throw std::runtime_error("cannot add the test authority to the root store");
  }
  ~RootEntry() {
    if (cert_) CertDeleteCertificateFromStore(cert_);
    if (store_) CertCloseStore(store_, 0);
  }

 private:
  HCERTSTORE store_ = nullptr;
  PCCERT_CONTEXT cert_ = nullptr;
};
}  // namespace

bool TlsResumesSessions() {
  return !GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version");
}

void TrustAuthority(const std::string& pem) {
  static RootEntry entry(pem);
}

}  // namespace testing_support
