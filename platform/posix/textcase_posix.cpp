/*
 * Upper-cases text in the current locale's multibyte encoding, one decoded character at a time:
 * each character goes through towupper and is encoded again.
 */
#include <climits>
#include <cwchar>
#include <cwctype>

#include "platform/ascii.h"
#include "platform/textcase.h"

namespace platform {

std::string UpperCase(const std::string& text) {
  std::string out;
  std::mbstate_t in_state{};
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    wchar_t wc;
    std::size_t n = std::mbrtowc(&wc, p, end - p, &in_state);
    // A decoded NUL reports length 0 but still takes one byte, so it is counted as one to keep the
    // loop moving.
    if (n == 0) n = 1, wc = L'\0';
    if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
      // Not text in the locale's encoding: keep the byte, upper-case plain ASCII only.
      char c = *p;
      out += AsciiUpper(c);
      // Decoding starts over from a fresh state at the next byte.
      in_state = {};
      ++p;
      continue;
    }
    char buf[MB_LEN_MAX];
    std::mbstate_t out_state{};
    std::size_t m = std::wcrtomb(buf, static_cast<wchar_t>(std::towupper(wc)), &out_state);
    // A character the locale cannot encode keeps its original bytes.
    if (m == static_cast<std::size_t>(-1))
      out.append(p, n);
    else
      out.append(buf, m);
    p += n;
  }
  return out;
}

}  // namespace platform
