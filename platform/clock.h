// Time stamps in the user's regional format.
#pragma once
#include <ctime>
#include <string>

namespace platform {

// Picks up the user's regional settings for time stamps and upper-casing.
void InitLocale();
// Short date, one blank, long time; the date alone at 00:00:00.
std::string FormatTimeStamp(const std::tm& local);
// The stamp of the current local time.
std::string TimeStamp();

}  // namespace platform
