// The process's one settings file and the accessors that address its current section.
#pragma once
#include <cstdint>
#include <string>

class IniStore;  // common/inifile.h

// The in-memory settings file: created by the start-up on IniFileName, saved and freed by the
// shutdown. The accessors require it to exist.
extern IniStore* SettingsFile;
// Process-wide section every accessor addresses; at most 63 characters.
extern std::string CurrentSection;

void OpenSettingsFile(const std::string& path);  // loads; a missing file gives an empty store
void CloseSettingsFile();                        // frees without saving
// Writes the file from memory (never leaving a half-written file behind). When it
// cannot be written, a "FEIL: " line with the file and the reason is logged and false returned.
bool SaveSettingsFile();
// True when the settings file may not be replaced: it carries the read-only attribute, the
// user could not write it in place, or it is reached through a link that is not the user's
// own (platform::FileWriteAccess); also when it cannot be looked at, a missing file included.
bool SettingsFileReadOnly();
// The same, but false for a missing file, which a save creates.
bool ExistingSettingsFileReadOnly();

void SelectSection(const std::string& name);
void ResetSection();
std::string ReadSetting(const std::string& key);
void WriteSetting(const std::string& key, const std::string& value);
bool ReadSettingBool(const std::string& key);
std::int32_t ReadSettingInt(const std::string& key);
void WriteSettingInt(const std::string& key, std::int32_t value);
