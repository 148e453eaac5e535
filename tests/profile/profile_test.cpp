/*
 * Checks the FTP profile kept in the SERVER-SETTING-FTP section of the settings file and copied
 * into the global FtpProfile: loading it, writing its defaults, filling it in before use, and the
 * password default read from STANDARD. Each fixture test starts from a fresh settings file with
 * FtpProfile set to stale values, and writes keys through the fixture's Write before calling the
 * profile functions. Stored passwords go through ScramblePassword. A global environment captures
 * FtpProfile before any test runs, so the defaults the process starts with can be checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "common/inifile.h"
#include "tests/profile/settings_fixture.h"
#include "transfer/ftpprofile.h"
#include "transfer/scramble.h"
#include "transfer/serveroppsett.h"

namespace {

using testing_support::SettingsFixture;
const char* const kSection = "SERVER-SETTING-FTP";

// The profile as the process starts, taken before any case runs (and changes it).
TFtpProfile initial;
// gtest runs an environment's SetUp once, before the first test, so `initial` holds FtpProfile as
// it was before the fixture below overwrites it.
struct TakeInitialProfile : ::testing::Environment {
  void SetUp() override { initial = FtpProfile; }
};
[[maybe_unused]] ::testing::Environment* const take_initial =
    ::testing::AddGlobalTestEnvironment(new TakeInitialProfile);

TEST(FtpProfileAtStart, HoldsTheDefaultsBeforeTheFirstLoad) {
  EXPECT_EQ(initial.Host, DefaultFtpHost);
  EXPECT_EQ(initial.Folder, "");
  EXPECT_EQ(initial.User, "anonymous");
  EXPECT_EQ(initial.Password, "tulvebrak");
  EXPECT_EQ(initial.Port, 21);
}

class FtpProfileTest : public SettingsFixture {
 protected:
  void SetUp() override {
    SettingsFixture::SetUp();
    // With no dialog created, EnsureFtpProfile without a host has nothing to show and the written
    // defaults stand.
    ASSERT_EQ(ServerOppsettForm, nullptr) << "these cases run without the dialog";
    // Every field gets a value no case expects, so a field that a load left alone shows up as
    // stale.
    FtpProfile = {"stale", "stale", "stale", "stale", 99};
  }
  std::vector<std::string> Keys(const std::string& section) {
    std::vector<std::string> keys;
    for (const auto& s : SettingsFile->Sections())
      if (s.name == section)
        for (const auto& l : s.lines) keys.push_back(l.key);
    return keys;
  }
};

TEST_F(FtpProfileTest, LoadWithoutSectionEmptiesEveryField) {
  LoadFtpProfile();
  EXPECT_EQ(FtpProfile.Host, "");
  EXPECT_EQ(FtpProfile.Folder, "");
  EXPECT_EQ(FtpProfile.User, "");
  EXPECT_EQ(FtpProfile.Password, "");
  EXPECT_EQ(FtpProfile.Port, 0);
  EXPECT_FALSE(SettingsFile->SectionExists(kSection)) << "a load creates nothing";
}

TEST_F(FtpProfileTest, LoadReadsTheStoredProfileFromDisk) {
  Write(kSection, "server", "ftp.example.org");
  Write(kSection, "folder", "/inn");
  Write(kSection, "username", "ola");
  // Bytes that scramble to LF, CR and NUL must survive the file.
  const std::string password = std::string("\x09\x0b") + "x\xfc" + "æ";
  // At positions 1, 2 and 4 the scrambled bytes are 9+1=10 (LF), 11+2=13 (CR) and 252+4=256, which
  // wraps to 0 (NUL). Reopen saves and reads the file back, so those bytes must cross the disk
  // intact.
  Write(kSection, "password", ScramblePassword(password));
  Write(kSection, "port", "2121");
  Reopen();
  LoadFtpProfile();
  EXPECT_EQ(FtpProfile.Host, "ftp.example.org");
  EXPECT_EQ(FtpProfile.Folder, "/inn");
  EXPECT_EQ(FtpProfile.User, "ola");
  EXPECT_EQ(FtpProfile.Password, password);
  EXPECT_EQ(FtpProfile.Port, 2121);
}

TEST_F(FtpProfileTest, PortThatIsNotANumberLoadsAsZero) {
  Write(kSection, "server", "h");
  Write(kSection, "port", "tjueen");
  LoadFtpProfile();
  EXPECT_EQ(FtpProfile.Port, 0);
}

TEST_F(FtpProfileTest, PassiveKeyChoosesTheDataConnectionMode) {
  // Active mode unless the key holds a number other than 0.
  struct Case {
    const char* value;  // null: no key (first, before any case writes one)
    bool passive;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"ja", false},
               {"1", true},      {"2", true},  {"-1", true}, {"$10", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value ? k.value : "(no key)");
    Write(kSection, "server", "h");
    if (k.value) Write(kSection, "passive", k.value);
    // Set to the opposite of the expected value, so only the load can make the check pass.
    FtpProfile.Passive = !k.passive;
    LoadFtpProfile();
    EXPECT_EQ(FtpProfile.Passive, k.passive);
  }
}

TEST_F(FtpProfileTest, TlsKeyAsksForTlsUnlessItIsZero) {
  // A value this version does not know asks for TLS: a mistyped key never means clear text.
  struct Case {
    const char* value;  // null: no key (first, before any case writes one)
    bool tls;
  } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"00", false},
               {"1", true},      {"2", true},  {"ja", true}, {"nei", true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value ? k.value : "(no key)");
    Write(kSection, "server", "h");
    if (k.value) Write(kSection, "tls", k.value);
    FtpProfile.Tls = !k.tls;
    LoadFtpProfile();
    EXPECT_EQ(FtpProfile.Tls, k.tls);
  }
  const std::string pin = "AB:cd:" + std::string(60, 'e');
  Write(kSection, "tls_fingerprint", pin);
  LoadFtpProfile();
  EXPECT_EQ(FtpProfile.TlsFingerprint, pin);
  // The default profile leaves both keys as they are.
  WriteDefaultFtpProfile();
  // The last case above left tls=nei, which reads as true, so Tls stays true after the defaults
  // are written.
  LoadFtpProfile();
  EXPECT_TRUE(FtpProfile.Tls);
  EXPECT_EQ(FtpProfile.TlsFingerprint, pin);
}

TEST_F(FtpProfileTest, WriteDefaultOverwritesTheSixKeysAndKeepsOthers) {
  Write(kSection, "username", "kari");
  Write(kSection, "port", "2121");
  Write(kSection, "extra", "blir");
  WriteDefaultFtpProfile();
  // The defaults also write a display name. Its absence is how the Ensure-with-host test below
  // tells that the defaults were not written.
  EXPECT_EQ(Read(kSection, "name"), "Brastelo FTP-server");
  EXPECT_EQ(Read(kSection, "server"), DefaultFtpHost);
  EXPECT_EQ(Read(kSection, "folder"), "");
  EXPECT_EQ(Read(kSection, "username"), "anonymous");
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword("tulvebrak"));
  EXPECT_EQ(Read(kSection, "port"), "21");
  EXPECT_EQ(Read(kSection, "extra"), "blir");
}

TEST_F(FtpProfileTest, WriteDefaultCreatesTheKeysInOrder) {
  WriteDefaultFtpProfile();
  EXPECT_EQ(Keys(kSection),
            (std::vector<std::string>{"name", "server", "folder", "username", "password", "port"}));
}

// Three stored shapes with a host set: empty user and password, a password stored as "z2"
// (ScramblePassword of the empty string), and no keys at all. Each fills user and password in
// memory only and leaves the stored values as they were.
TEST_F(FtpProfileTest, EnsureWithHostFillsEmptyUserAndPasswordInMemoryOnly) {
  struct Stored {
    const char* what;
    bool present;
    std::string password;
  };
  for (const Stored& s : {Stored{"empty values", true, ""}, Stored{"empty password stored", true, "z2"},
                          Stored{"missing keys", false, ""}}) {
    SCOPED_TRACE(s.what);
    OpenSettingsFile(IniPath());
    Write(kSection, "server", "ftp.example.org");
    if (s.present) {
      Write(kSection, "username", "");
      Write(kSection, "password", s.password);
    }
    EnsureFtpProfile();
    EXPECT_EQ(FtpProfile.Host, "ftp.example.org");
    EXPECT_EQ(FtpProfile.User, "anonymous");
    EXPECT_EQ(FtpProfile.Password, "tulvebrak");
    EXPECT_EQ(Read(kSection, "username"), "");
    EXPECT_EQ(Read(kSection, "password"), s.password);
    EXPECT_FALSE(SettingsFile->ValueExists(kSection, "name")) << "the defaults were not written";
  }
}

TEST_F(FtpProfileTest, EnsureWithoutHostWritesTheDefaultsAndLoadsThem) {
  Write(kSection, "username", "kari");
  EnsureFtpProfile();  // no dialog in this process: the defaults stand
  EXPECT_EQ(FtpProfile.Host, DefaultFtpHost);
  EXPECT_EQ(FtpProfile.User, "anonymous");
  EXPECT_EQ(FtpProfile.Password, "tulvebrak");
  EXPECT_EQ(FtpProfile.Port, 21);
  // Unlike the with-host case, the stored username kari is replaced on disk by the default.
  EXPECT_EQ(Read(kSection, "username"), "anonymous");
}

// With no DefaultFtpPassword key in STANDARD, the default is tulvebrak; once the key is written,
// its value wins.
TEST_F(FtpProfileTest, DefaultPasswordComesFromTheSettings) {
  EXPECT_EQ(DefaultFtpPassword(), "tulvebrak");
  Write("STANDARD", "DefaultFtpPassword", "eget passord");
  SelectSection("FOLDERS");
  EXPECT_EQ(DefaultFtpPassword(), "eget passord");
  EXPECT_EQ(CurrentSection, "FOLDERS") << "reading the default leaves the caller's section";
  EXPECT_FALSE(SettingsFile->ValueExists("FOLDERS", "DefaultFtpPassword"));

  WriteDefaultFtpProfile();
  EXPECT_EQ(Read(kSection, "password"), ScramblePassword("eget passord"));
  // "z2" unscrambles to the empty password, and the host written by the defaults is present, so
  // Ensure fills the password in memory from the STANDARD default.
  Write(kSection, "password", "z2");
  EnsureFtpProfile();
  EXPECT_EQ(FtpProfile.Password, "eget passord");
}

TEST_F(FtpProfileTest, DefaultPasswordIsNeverWrittenByTheProgram) {
  WriteDefaultFtpProfile();
  EnsureFtpProfile();
  EXPECT_FALSE(SettingsFile->ValueExists("STANDARD", "DefaultFtpPassword"));
}

TEST_F(FtpProfileTest, EveryOperationLeavesTheStandardSection) {
  // The case without a host clears server first so that Ensure takes the write-defaults path. Each
  // operation starts with FOLDERS selected and must end with STANDARD, whereas DefaultFtpPassword
  // alone returns to the caller's section.
  const std::pair<const char*, std::function<void()>> ops[] = {
      {"LoadFtpProfile", LoadFtpProfile},
      {"WriteDefaultFtpProfile", WriteDefaultFtpProfile},
      {"EnsureFtpProfile without host", [this] {
         Write(kSection, "server", "");
         EnsureFtpProfile();
       }},
      {"EnsureFtpProfile with host", EnsureFtpProfile},
  };
  for (const auto& [name, op] : ops) {
    SCOPED_TRACE(name);
    SelectSection("FOLDERS");
    op();
    EXPECT_EQ(CurrentSection, "STANDARD");
  }
}

}  // namespace
