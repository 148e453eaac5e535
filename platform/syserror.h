// The operating system's own words for one of its error numbers.
#pragma once
#include <string>

namespace platform {

// errno on Linux, GetLastError() on Windows; never empty.
std::string SystemErrorText(int code);

}  // namespace platform
