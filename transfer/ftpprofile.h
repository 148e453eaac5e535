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
  bool Passive = false;  // passive data connections; active mode by default
  bool Tls = false;      // explicit TLS required
  std::string TlsFingerprint{};  // pinned SHA-256 of the server's certificate, empty for none
};

extern TFtpProfile FtpProfile;
// 0, or 500, 501, 502 (503: a store refused) for the last transfer.
extern std::int32_t FtpErrorCode;

extern const char* const DefaultFtpHost;
extern const char* const DefaultFtpUser;
// The default password: the key "DefaultFtpPassword" of the section "STANDARD", read without
// changing CurrentSection and never written by the program; "tulvebrak" when it is not set.
std::string DefaultFtpPassword();

// The profile lives in "SERVER-SETTING-FTP"; each operation leaves CurrentSection at "STANDARD".
// Replaces all fields from the settings (a missing key gives an empty field, port 0, active
// mode, no TLS; a "passive" or "tls" value other than 0 turns that on).
void LoadFtpProfile();
// Overwrites the six keys of the default profile in memory; other keys of the section stay.
void WriteDefaultFtpProfile();
// Loads the profile; without a host, writes the defaults and lets the user review them in the
// server settings dialog first. An empty user or password takes its default in memory only.
void EnsureFtpProfile();
