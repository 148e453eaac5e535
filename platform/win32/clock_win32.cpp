/*
 * Formats local times in the user's short date and time formats through the Windows locale calls.
 * TimeStamp keeps the last stamp, so it formats at most once per second.
 */
#include <string>

#include "platform/clock.h"
#include "platform/win32/win.h"

namespace platform {

// The formats are the user's own, read by the system at each call.
void InitLocale() {}

// std::tm counts years from 1900 and months from 0, while SYSTEMTIME uses the actual year and
// months from 1, so tm_mon 0 becomes wMonth 1.
std::string FormatTimeStamp(const std::tm& local) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(local.tm_year + 1900);
  st.wMonth = static_cast<WORD>(local.tm_mon + 1);
  st.wDay = static_cast<WORD>(local.tm_mday);
  st.wDayOfWeek = static_cast<WORD>(local.tm_wday);
  st.wHour = static_cast<WORD>(local.tm_hour);
  st.wMinute = static_cast<WORD>(local.tm_min);
  st.wSecond = static_cast<WORD>(local.tm_sec);
  char buf[128];
  int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf);
  // n counts the terminating NUL, hence n - 1; a failed call leaves the date empty.
  std::string out = n > 0 ? std::string(buf, static_cast<std::size_t>(n - 1)) : std::string();
  // A time of exactly midnight gets the date alone.
  if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) return out;
  n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buf, sizeof buf);
  out += ' ';
  if (n > 0) out.append(buf, static_cast<std::size_t>(n - 1));
  return out;
}

std::string TimeStamp() {
  // One stamp a second is plenty: a busy deletion logs thousands of lines a second.
  static SYSTEMTIME last{};
  static std::string cached;
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Milliseconds are not compared, so calls within the same second share the cached text.
  if (cached.empty() || now.wSecond != last.wSecond || now.wMinute != last.wMinute ||
      now.wHour != last.wHour || now.wDay != last.wDay || now.wMonth != last.wMonth ||
      now.wYear != last.wYear) {
    std::tm local{};
    local.tm_year = now.wYear - 1900;
    local.tm_mon = now.wMonth - 1;
    local.tm_mday = now.wDay;
    local.tm_wday = now.wDayOfWeek;
    local.tm_hour = now.wHour;
    local.tm_min = now.wMinute;
    local.tm_sec = now.wSecond;
    cached = FormatTimeStamp(local);
    last = now;
  }
  return cached;
}

}  // namespace platform
