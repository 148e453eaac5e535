#include "platform/widetext.h"
#include "platform/win32/win.h"

namespace platform {

bool SystemTextIsUtf8() { return GetACP() == CP_UTF8; }

bool SystemToUtf16(std::string_view text, std::u16string& units) {
  units.clear();
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  bool valid = true;
  int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  DWORD flags = MB_ERR_INVALID_CHARS;
  if (n == 0) {
    valid = false;
    flags = 0;
    n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  }
  units.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_ACP, flags, text.data(), size,
                      reinterpret_cast<wchar_t*>(units.data()), n);
  return valid;
}

bool Utf16ToSystem(std::u16string_view units, std::string& text) {
  text.clear();
  if (units.empty()) return true;
  const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
  const int size = static_cast<int>(units.size());
  // No best fit: a character the code page lacks must show as lost, not as a look-alike.
  int n =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, nullptr);
  text.resize(static_cast<std::size_t>(n));
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, size, text.data(), n, nullptr, &lost);
  // An unpaired surrogate has no ANSI form either; it is reported as a lost character.
  return !lost;
}

}  // namespace platform
