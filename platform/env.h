// Process environment and command line.
#pragma once
#include <string>
#include <vector>

namespace platform {

// Empty text when the variable is not set.
std::string GetEnv(const std::string& name);

// The user's roaming application-data folder, without a final separator: APPDATA; on Linux,
// when that is not set, $XDG_CONFIG_HOME, else $HOME/.config; empty text when none is known.
std::string RoamingAppDataFolder();

// Takes the command line from main. Empty arguments are skipped, as the system's own
// command-line splitting drops an argument of only "".
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const std::vector<std::string>& args);  // args[0] is the program
int ParamCount();                  // arguments, the program not counted
std::string ParamStr(int index);   // 0 is the program's full path; past the end gives ""
std::string ExePath();             // full path of the running executable
unsigned long CurrentProcessId();

}  // namespace platform
