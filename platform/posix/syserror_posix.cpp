#include <cstring>

#include "platform/syserror.h"

namespace platform {

std::string SystemErrorText(int code) {
  char buf[256] = {};
  // The GNU form returns its text, which need not be in buf.
  const char* text = strerror_r(code, buf, sizeof buf);
  return text && *text ? text : "error " + std::to_string(code);
}

}  // namespace platform
