/*
 * Holds the process's one IniStore and the section name that every accessor addresses.
 * OpenSettingsFile replaces any earlier store, CloseSettingsFile frees it without saving, and
 * SaveSettingsFile writes it and logs a "FEIL: " line when that fails. Every key and value passing
 * through is cut to 255 characters, and section names to 63. Each accessor falls back to its
 * default, or does nothing, when no store is open.
 */
#include "common/settings.h"

#include "common/inifile.h"
#include "common/textfil.h"
#include "platform/textcut.h"
#include "platform/wholefile.h"

IniStore* SettingsFile = nullptr;
std::string CurrentSection = "STANDARD";

namespace {
constexpr std::size_t kTextLimit = 255;
constexpr std::size_t kSectionLimit = 63;

std::string Limited(const std::string& text) { return platform::CutText(text, kTextLimit); }
}  // namespace

void OpenSettingsFile(const std::string& path) {
  // Deleting a null pointer does nothing, so this works before the first open; a second open drops
  // the earlier store and any unsaved changes.
  delete SettingsFile;
  SettingsFile = new IniStore(path);
}

void CloseSettingsFile() {
  delete SettingsFile;
  SettingsFile = nullptr;
}

bool SaveSettingsFile() {
  if (!SettingsFile) return false;
  std::string reason;
  if (SettingsFile->UpdateFile(&reason)) return true;
  // The "FEIL:" prefix makes LogLine count this line in ErrorCount.
  LogLine("FEIL: Kan ikke lagre " + SettingsFile->FileName() + ": " + reason);
  return false;
}

namespace {
platform::WriteAccess SettingsFileAccess() {
  // Without a store the file counts as read-only, so both queries below report true.
  return SettingsFile ? platform::FileWriteAccess(SettingsFile->FileName())
                      : platform::WriteAccess::kReadOnly;
}
}  // namespace

// Anything but kWritable counts, including a missing file; the next query counts only kReadOnly.
bool SettingsFileReadOnly() { return SettingsFileAccess() != platform::WriteAccess::kWritable; }

bool ExistingSettingsFileReadOnly() {
  return SettingsFileAccess() == platform::WriteAccess::kReadOnly;
}

void SelectSection(const std::string& name) {
  CurrentSection = platform::CutText(name, kSectionLimit);
}

void ResetSection() { CurrentSection = "STANDARD"; }

// The accessors tolerate a missing store (before the start-up, after the shutdown) with the
// defaults rather than a crash.
std::string ReadSetting(const std::string& key) {
  if (!SettingsFile) return {};
  // The value read is cut as well, so a longer value in the file reads as its first 255
  // characters.
  return Limited(SettingsFile->ReadString(CurrentSection, Limited(key), {}));
}

void WriteSetting(const std::string& key, const std::string& value) {
  if (SettingsFile) SettingsFile->WriteString(CurrentSection, Limited(key), Limited(value));
}

bool ReadSettingBool(const std::string& key) {
  return SettingsFile && SettingsFile->ReadBool(CurrentSection, Limited(key), false);
}

std::int32_t ReadSettingInt(const std::string& key) {
  return SettingsFile ? SettingsFile->ReadInteger(CurrentSection, Limited(key), 0) : 0;
}

void WriteSettingInt(const std::string& key, std::int32_t value) {
  if (SettingsFile) SettingsFile->WriteInteger(CurrentSection, Limited(key), value);
}
