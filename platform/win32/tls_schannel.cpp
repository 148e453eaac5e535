// TLS on Windows belongs to Schannel and the Windows certificate store; until this build
// has it, a profile that requires TLS fails before anything is sent.
#include "platform/tls.h"

namespace platform {

std::unique_ptr<TlsClient> TlsClient::Create(const std::string&, const std::vector<std::uint8_t>&,
                                             TlsError* error) {
  if (error) *error = {TlsError::kUnavailable, ""};
  return nullptr;
}

}  // namespace platform
