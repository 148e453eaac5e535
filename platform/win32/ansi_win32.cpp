#include "platform/win32/ansi.h"

#include "platform/win32/win.h"

namespace platform {

namespace {
// A character beyond 16 bits, written as a pair of halves, is one "?" and not two: no
// single-byte code page has it.
std::wstring PairsAsOne(const std::wstring& wide, BOOL* lossy) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    if (IS_HIGH_SURROGATE(wide[i]) && i + 1 < wide.size() && IS_LOW_SURROGATE(wide[i + 1])) {
      out += L'?';
      ++i;
      if (lossy) *lossy = TRUE;
    } else {
      out += wide[i];
    }
  }
  return out;
}

// The code page UTF-8 takes no best-fit flag and no replacement character of its own.
std::string Convert(const std::wstring& original, BOOL* lossy) {
  if (original.empty()) return {};
  static const UINT cp = GetACP();
  static const bool utf8 = cp == CP_UTF8;
  static const bool single_byte = [] {
    CPINFO info{};
    return !utf8 && GetCPInfo(cp, &info) && info.MaxCharSize == 1;
  }();
  const std::wstring wide = single_byte ? PairsAsOne(original, lossy) : original;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = utf8 ? nullptr : "?";
  BOOL used_default = FALSE;
  BOOL* used = utf8 ? nullptr : &used_default;
  const int n = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(cp, flags, wide.data(), n, nullptr, 0, fallback, used);
  if (size <= 0) return std::string(wide.size(), '?');
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(cp, flags, wide.data(), n, text.data(), size, fallback, used);
  if (lossy && used_default) *lossy = TRUE;
  return text;
}
}  // namespace

std::string ToAnsi(const std::wstring& wide) { return Convert(wide, nullptr); }

bool Representable(const std::wstring& wide) {
  BOOL lossy = FALSE;
  std::string text = Convert(wide, &lossy);
  // A character that maps without a replacement but comes back as another one (possible in
  // code pages with no one-to-one mapping) is no representation either.
  return !lossy && FromAnsi(text) == wide;
}

std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return {};
  const int n = static_cast<int>(text.size());
  int size = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), n, wide.data(), size);
  return wide;
}

std::wstring LongPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0) return path;
  std::wstring full = path;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size > 0) {
    std::wstring buf(size, L'\0');
    DWORD n = GetFullPathNameW(path.c_str(), size, buf.data(), nullptr);
    if (n > 0 && n < size) full.assign(buf.data(), n);
  }
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 2 && full[1] == L':') return L"\\\\?\\" + full;
  return full;  // not a drive or share path: left to the system as it is
}

}  // namespace platform
