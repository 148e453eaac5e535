// Process environment and command line.
#pragma once
#include <string>
#include <vector>

#include "platform/ospath.h"

namespace platform {

// Empty text when the variable is not set.
std::string GetEnv(const std::string& name);
// The value as the OS holds it, looked up by the name as the OS holds it.
OsPath GetEnvPath(const OsPath& name);

// The user's roaming application-data folder, without a final separator: APPDATA; on Linux,
// when that is not set, $XDG_CONFIG_HOME, else $HOME/.config; empty text when none is known.
// On Windows a folder whose path the ANSI code page cannot write is given by its short form,
// which is ASCII; where it has none, `unrepresentable` is set and the text holds "?" for each
// character the code page lacks, which names no folder that can be made.
std::string RoamingAppDataFolder(bool* unrepresentable = nullptr);

// The user's logon name as the environment gives it: USERNAME; on Linux, when that is not
// set, USER. Empty text when there is none.
std::string EnvUserName();

// Takes the command line from main. Empty arguments are skipped, as the system's own
// command-line splitting drops an argument of only "".
void SetCommandLine(int argc, char** argv);
void SetCommandLine(const std::vector<std::string>& args);  // args[0] is the program
void SetCommandLine(const std::vector<OsPath>& args);
int ParamCount();                  // arguments, the program not counted
std::string ParamStr(int index);   // 0 is the program's full path; past the end gives ""
OsPath ParamPath(int index);       // the argument as the OS holds it (0: the program as given)
std::string ExePath();             // full path of the running executable
unsigned long CurrentProcessId();

}  // namespace platform
