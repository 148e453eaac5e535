#include "transfer/ftpprofile.h"

#include "common/settings.h"
#include "transfer/scramble.h"
#include "transfer/serveroppsett.h"

const char* const DefaultFtpHost = "ftp.brastelo.example";
const char* const DefaultFtpUser = "anonymous";

namespace {
const char* const kProfileSection = "SERVER-SETTING-FTP";
const char* const kDefaultProfileName = "Brastelo FTP-server";
constexpr std::int32_t kDefaultPort = 21;

// The default password is configuration, not code: an administrator sets it in the program's
// own section. The fallback keeps the established value for an installation that has none.
const char* const kDefaultPasswordSection = "STANDARD";
const char* const kDefaultPasswordKey = "DefaultFtpPassword";
const char* const kFallbackPassword = "tulvebrak";
}  // namespace

// The settings that may hold another default password are not read yet when the process
// starts: the profile starts with the value the setting falls back to.
TFtpProfile FtpProfile{DefaultFtpHost, "", DefaultFtpUser, kFallbackPassword, kDefaultPort};
std::int32_t FtpErrorCode = 0;

std::string DefaultFtpPassword() {
  if (!SettingsFile) return kFallbackPassword;
  // Callers may be in the middle of a section of their own.
  const std::string saved = CurrentSection;
  SelectSection(kDefaultPasswordSection);
  std::string password = ReadSetting(kDefaultPasswordKey);
  CurrentSection = saved;
  return password.empty() ? kFallbackPassword : password;
}

void LoadFtpProfile() {
  SelectSection(kProfileSection);
  FtpProfile.Host = ReadSetting("server");
  FtpProfile.Folder = ReadSetting("folder");
  FtpProfile.User = ReadSetting("username");
  FtpProfile.Password = UnscramblePassword(ReadSetting("password"));
  FtpProfile.Port = ReadSettingInt("port");
  FtpProfile.Passive = ReadSettingInt("passive") != 0;
  // Anything but 0 asks for TLS: a value this version does not know never means clear text.
  const std::string tls = ReadSetting("tls");
  FtpProfile.Tls = tls.find_first_not_of(" 0") != std::string::npos;
  FtpProfile.TlsFingerprint = ReadSetting("tls_fingerprint");
  ResetSection();
}

void WriteDefaultFtpProfile() {
  const std::string password = ScramblePassword(DefaultFtpPassword());
  SelectSection(kProfileSection);
  WriteSetting("name", kDefaultProfileName);
  WriteSetting("server", DefaultFtpHost);
  WriteSetting("folder", "");
  WriteSetting("username", DefaultFtpUser);
  WriteSetting("password", password);
  WriteSettingInt("port", kDefaultPort);
  ResetSection();
}

void EnsureFtpProfile() {
  LoadFtpProfile();
  if (FtpProfile.Host.empty()) {
    WriteDefaultFtpProfile();
    EditServerSettings("Oppsett FTP-server", "FTP");
    LoadFtpProfile();
  }
  if (FtpProfile.User.empty()) FtpProfile.User = DefaultFtpUser;
  if (FtpProfile.Password.empty()) FtpProfile.Password = DefaultFtpPassword();
}
