// The FTP server profile kept in the settings file, and the result of the last transfer.
#pragma once
#include <cstdint>
#include <string>

struct TFtpProfile {
  std::string Host;
  std::string Folder;
  std::string User;
  std::string Password;  // plain form
  std::int32_t Port = 21;
};

extern TFtpProfile FtpProfile;
// 0, or 500, 501, 502 (503: a store refused) for the last transfer.
extern std::int32_t FtpErrorCode;

extern const char* const DefaultFtpHost;
extern const char* const DefaultFtpUser;
// The default password, read from the settings (never written there by the program).
std::string DefaultFtpPassword();

void LoadFtpProfile();
void WriteDefaultFtpProfile();
void EnsureFtpProfile();
