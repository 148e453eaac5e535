#include "platform/textcase.h"
#include "platform/win32/win.h"

namespace platform {

std::string UpperCase(const std::string& text) {
  std::string out = text;
  // By the user's locale over the ANSI code page, so æøå become ÆØÅ.
  if (!out.empty()) CharUpperBuffA(out.data(), static_cast<DWORD>(out.size()));
  return out;
}

}  // namespace platform
