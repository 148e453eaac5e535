#include "platform/widetext.h"
#include "platform/win32/ansi.h"
#include "platform/win32/win.h"

namespace platform {

namespace {

// Code pages that have every character, beyond 16 bits too.
bool AllOfUnicode(UINT cp) { return cp == CP_UTF8 || cp == CP_UTF7 || cp == 54936; }

// Code pages on which both conversion functions refuse every flag (ERROR_INVALID_FLAGS).
bool RefusesFlags(UINT cp) {
  return cp == CP_UTF7 || cp == 42 || (cp >= 50220 && cp <= 50229 && cp != 50228) ||
         (cp >= 57002 && cp <= 57011);
}

// A character beyond 16 bits, written as a pair of halves, is one "?" and not one per half.
std::wstring PairsAsOne(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    out += wide[i];
    if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      out.back() = L'?';
      ++i;
    }
  }
  return out;
}

bool HasPair(std::wstring_view wide) {
  for (std::size_t i = 0; i + 1 < wide.size(); ++i)
    if (IS_HIGH_SURROGATE(wide[i]) && IS_LOW_SURROGATE(wide[i + 1])) return true;
  return false;
}

int ToWide(UINT cp, DWORD flags, std::string_view text, wchar_t* out, int size) {
  return MultiByteToWideChar(cp, flags, text.data(), static_cast<int>(text.size()), out, size);
}

}  // namespace

bool WideToCodePage(unsigned code_page, std::wstring_view original, std::string& text) {
  text.clear();
  if (original.empty()) return true;
  const UINT cp = code_page;
  std::wstring paired;
  bool lost = false;
  if (!AllOfUnicode(cp) && HasPair(original)) {
    paired = PairsAsOne(original);
    lost = true;
  }
  const std::wstring_view wide = paired.empty() ? original : std::wstring_view(paired);
  // UTF-8, UTF-7, GB18030 and the code pages that refuse flags take neither the no-best-fit
  // flag nor a replacement character nor the used-default pointer; the round trip below tells
  // the loss on every code page alike.
  const bool plain = AllOfUnicode(cp) || RefusesFlags(cp);
  const DWORD flags = plain ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = plain ? nullptr : "?";
  const int n = static_cast<int>(wide.size());
  const int size = WideCharToMultiByte(cp, flags, wide.data(), n, nullptr, 0, fallback, nullptr);
  if (size <= 0) {
    text.assign(wide.size(), '?');
    return false;
  }
  text.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(cp, flags, wide.data(), n, text.data(), size, fallback, nullptr);
  if (lost) return false;
  // A replaced character, or one that maps without a replacement but comes back as another
  // (code pages with no one-to-one mapping), has no form of its own.
  std::wstring back;
  return CodePageToWide(cp, text, back) && back == wide;
}

bool CodePageToWide(unsigned code_page, std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const UINT cp = code_page;
  DWORD flags = RefusesFlags(cp) ? 0 : MB_ERR_INVALID_CHARS;
  int size = ToWide(cp, flags, text, nullptr, 0);
  bool valid = true;
  if (size <= 0 && flags != 0) {
    valid = false;
    flags = 0;
    size = ToWide(cp, flags, text, nullptr, 0);
  }
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  ToWide(cp, flags, text, wide.data(), size);
  return valid;
}

std::string ToAnsi(const std::wstring& wide) {
  std::string text;
  WideToCodePage(GetACP(), wide, text);
  return text;
}

bool Representable(const std::wstring& wide) {
  std::string text;
  return WideToCodePage(GetACP(), wide, text);
}

std::wstring FromAnsi(const std::string& text) {
  std::wstring wide;
  CodePageToWide(GetACP(), text, wide);
  return wide;
}

bool SystemTextIsUtf8() { return GetACP() == CP_UTF8; }

bool SystemToUtf16(std::string_view text, std::u16string& units) {
  std::wstring wide;
  const bool valid = CodePageToWide(GetACP(), text, wide);
  units.assign(wide.begin(), wide.end());
  return valid;
}

bool Utf16ToSystem(std::u16string_view units, std::string& text) {
  const std::wstring wide(units.begin(), units.end());
  return WideToCodePage(GetACP(), wide, text);
}

}  // namespace platform
