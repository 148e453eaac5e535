// The system's own splitting of a command line into arguments, the same on every OS.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Blanks and tabs separate arguments; text in double quotes keeps its blanks and loses the
// quotes; a backslash is an ordinary character (so "C:\Temp\" stays C:\Temp\). An argument
// that is only "" gives nothing. The first element is the program as written.
std::vector<std::string> SplitCommandLine(const std::string& line);
// The same for the system's wide command line, where no character of the code page can be
// mistaken for a quote or a blank.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

}  // namespace platform
