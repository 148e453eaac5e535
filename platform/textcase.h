#pragma once
#include <string>

namespace platform {
// Upper case by the system's locale rules, so that æøå become ÆØÅ.
std::string UpperCase(const std::string& text);
}  // namespace platform
