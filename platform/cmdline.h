// The system's own splitting of a command line into arguments, the same on every OS.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Blanks and tabs separate arguments; text in double quotes keeps its blanks and loses the
// quotes; a backslash is an ordinary character (so "C:\Temp\" stays C:\Temp\). An argument
// that is only "" gives nothing. The first element is the program as written.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace platform
