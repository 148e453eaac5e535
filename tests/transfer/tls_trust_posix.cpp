#include <cstdlib>
#include <filesystem>

#include "tests/transfer/ftpd_server.h"

namespace testing_support {

bool TlsResumesSessions() { return true; }

void TrustAuthority(const std::string& pem) {
  setenv("SSL_CERT_FILE", pem.c_str(), 1);
  // Its folder holds no hashed certificates: the file is the whole store.
  setenv("SSL_CERT_DIR", std::filesystem::path(pem).parent_path().c_str(), 1);
}

}  // namespace testing_support
