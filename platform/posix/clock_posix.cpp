#include <clocale>
#include <ctime>

#include "platform/clock.h"

namespace platform {

void InitLocale() {
  std::setlocale(LC_TIME, "");
  std::setlocale(LC_CTYPE, "");
}

std::string FormatTimeStamp(const std::tm& local) {
  char buf[128];
  std::size_t n = std::strftime(buf, sizeof buf, "%x", &local);
  std::string out(buf, n);
  if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) return out;
  n = std::strftime(buf, sizeof buf, "%X", &local);
  out += ' ';
  out.append(buf, n);
  return out;
}

std::string TimeStamp() {
  // One stamp a second is plenty: a busy deletion logs thousands of lines a second.
  static std::time_t last = -1;
  static std::string cached;
  std::time_t now = std::time(nullptr);
  if (now != last) {
    std::tm local{};
    localtime_r(&now, &local);
    cached = FormatTimeStamp(local);
    last = now;
  }
  return cached;
}

}  // namespace platform
