// The common start-up, run before any window exists, and the shutdown after the loop ends.
#pragma once
#include <string>

extern bool DebugMode;
extern std::string IniFileName;  // "BRASTELO.INI" until the start-up makes it absolute
extern std::string IniFolder;
extern std::string UserOverride;

// The common options of the command line, compared exactly. The options stay on the command
// line: the cleaner's own argument handling sees them too.
struct CommonOptions {
  bool debug = false;
  bool install = false;  // the folder tree is requested
  bool ip_given = false;
  std::string ip;        // first 15 characters
  bool user_given = false;
  std::string user;      // first 63 characters
};
CommonOptions ReadCommonOptions();

// Reads the options, opens the settings file, makes sure the folders exist, fixes the log's
// name and, in debug mode, writes the start banner. False, after a message box, when the user
// has no home to keep the program's folders in: then nothing is to be done.
bool CommonStartup();
// Saves the settings file unless it is read-only and, in debug mode, logs the summary.
void CommonShutdown();

// The user name of the banner, upper-cased; at most 63 characters.
std::string GetProgramUser();
