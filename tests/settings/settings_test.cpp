#include "common/settings.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "common/inifile.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/syserror.h"
#include "platform/textcut.h"
#include "tests/support/tempdir.h"

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSection(); }
  void TearDown() override {
    CloseSettingsFile();
    ResetSection();
  }
  void Open(const std::string& content) {
    WriteFile(path, content);
    OpenSettingsFile(path);
  }

  TempDir dir;
  const std::string path = dir / "BRASTELO.INI";
};

TEST_F(SettingsTest, LowerCaseHeaderAndBlanksAroundEquals) {
  Open("[standard]\r\nprogramdebug = 1\r\n");
  EXPECT_EQ(CurrentSection, "STANDARD");
  EXPECT_TRUE(ReadSettingBool("ProgramDebug"));
  EXPECT_FALSE(ReadSettingBool("ClearLogFileOnStartup"));
}

TEST_F(SettingsTest, BooleanReadings) {
  struct Case {
    const char* value;
    bool expected;
  } cases[] = {{"1", true}, {"-1", true}, {"0x10", true}, {"$1", true}, {"0", false},
               {"true", false}, {"yes", false}, {"", false}};
  for (const auto& c : cases) {
    Open(std::string("[STANDARD]\nProgramDebug=") + c.value + "\n");
    EXPECT_EQ(ReadSettingBool("ProgramDebug"), c.expected) << c.value;
  }
}

TEST_F(SettingsTest, SectionsAreSelectedCutAndReset) {
  Open("");
  const std::string long_name(70, 'S');
  SelectSection(long_name);
  EXPECT_EQ(CurrentSection, long_name.substr(0, 63));
  WriteSetting("k", "v");
  EXPECT_TRUE(SettingsFile->ValueExists(long_name.substr(0, 63), "k"));

  SelectSection("FOLDERS");
  SelectSection("SERVER-SETTING-FTP");
  ResetSection();
  EXPECT_EQ(CurrentSection, "STANDARD");
  WriteSetting("where", "here");
  EXPECT_EQ(SettingsFile->ReadString("STANDARD", "where", ""), "here");
}

TEST_F(SettingsTest, KeysAndValuesAreCutTo255) {
  Open("");
  const std::string value(300, 'v'), key(300, 'k');
  WriteSetting("long", value);
  EXPECT_EQ(SettingsFile->ReadString("STANDARD", "long", ""), value.substr(0, 255));
  WriteSetting(key, "x");
  EXPECT_TRUE(SettingsFile->ValueExists("STANDARD", key.substr(0, 255)));
  EXPECT_EQ(ReadSetting(key), "x");
  // A longer value that came from the file is handed back cut as well.
  Open("[STANDARD]\nfile=" + value + "\n");
  EXPECT_EQ(ReadSetting("file"), value.substr(0, 255));
}

#ifndef _WIN32
// Linux text is UTF-8; the Windows build's ANSI text is cut at the byte.
TEST_F(SettingsTest, CutsNeverSplitAUtf8Sequence) {
  const std::string oe = "\xc3\xb8";            // 2 bytes
  const std::string euro = "\xe2\x82\xac";      // 3 bytes
  const std::string clef = "\xf0\x9d\x84\x9e";  // 4 bytes
  struct Case {
    std::string text;
    std::size_t expected;
  } cases[] = {
      {std::string(254, 'a') + oe, 254},
      {std::string(253, 'a') + oe + "b", 255},
      {std::string(253, 'a') + euro, 253},
      {std::string(254, 'a') + euro, 254},
      {std::string(252, 'a') + euro + "b", 255},
      {std::string(252, 'a') + clef, 252},
      {std::string(254, 'a') + clef, 254},
      {std::string(251, 'a') + clef + "b", 255},
      {std::string(300, '\x80'), 255},   // no lead byte to go back to
      {std::string(254, 'a') + "\xff\x80", 255},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::CutText(c.text, 255).size(), c.expected);

  Open("");
  SelectSection(std::string(62, 'S') + oe);
  EXPECT_EQ(CurrentSection, std::string(62, 'S'));
  ResetSection();
  WriteSetting("k", std::string(254, 'a') + oe);
  EXPECT_EQ(ReadSetting("k"), std::string(254, 'a'));
}
#endif

TEST_F(SettingsTest, IntegersRoundTrip) {
  Open("");
  WriteSettingInt("n", -5);
  EXPECT_EQ(ReadSetting("n"), "-5");
  EXPECT_EQ(ReadSettingInt("n"), -5);
  WriteSetting("n", "abc");
  EXPECT_EQ(ReadSettingInt("n"), 0);
  EXPECT_EQ(ReadSettingInt("absent"), 0);
  // Blanks around a number are stripped from the line on the next start, as in any INI file.
  WriteSetting("blanks", " 12");
  ASSERT_TRUE(SaveSettingsFile());
  EXPECT_NE(ReadFile(path).find("\r\nblanks= 12\r\n"), std::string::npos) << ReadFile(path);
  OpenSettingsFile(path);
  EXPECT_EQ(ReadSettingInt("blanks"), 12);
}

TEST_F(SettingsTest, NoAccessorSavesAndANewSectionGoesLast) {
  Open("; kept out\r\norphan=1\r\n[STANDARD]\r\n\r\nProgramDebug=1\r\n");
  SelectSection("SERVER-SETTING-FTP");
  WriteSetting("Host", "h");
  ResetSection();
  EXPECT_EQ(ReadFile(path), "; kept out\r\norphan=1\r\n[STANDARD]\r\n\r\nProgramDebug=1\r\n");
  ASSERT_TRUE(SaveSettingsFile());
  EXPECT_EQ(ReadFile(path), "; kept out\r\norphan=1\r\n[STANDARD]\r\n\r\nProgramDebug=1\r\n\r\n"
                            "[SERVER-SETTING-FTP]\r\nHost=h\r\n\r\n");
}

TEST_F(SettingsTest, ReadOnlyIsTheAttribute) {
  OpenSettingsFile(path);
  EXPECT_TRUE(SettingsFileReadOnly());  // missing
  ASSERT_TRUE(SaveSettingsFile());      // the first save creates it
  EXPECT_FALSE(SettingsFileReadOnly());
  ASSERT_TRUE(platform::SetAttributes(path, platform::faReadOnly));
  EXPECT_TRUE(SettingsFileReadOnly());  // also for root, who could still write it
  WriteSetting("k", "v");
  EXPECT_FALSE(SaveSettingsFile());     // and the store refuses it too
  EXPECT_EQ(ReadFile(path), "");
  ASSERT_TRUE(platform::SetAttributes(path, 0));
  EXPECT_FALSE(SettingsFileReadOnly());
}

// A save that fails says so in the log, with the file and the system's reason, as an error.
TEST_F(SettingsTest, SaveIntoAMissingFolderFailsCleanlyAndSaysWhy) {
  LogFileName = dir / "test.log";
  const std::int32_t errors = ErrorCount;
  const std::string missing = dir / "no" + testing_support::kSep + "BRASTELO.INI";
  OpenSettingsFile(missing);
  WriteSetting("k", "v");
  EXPECT_FALSE(SaveSettingsFile());
  EXPECT_FALSE(testing_support::Exists(dir / "no"));
#ifdef _WIN32
  const std::string reason = platform::SystemErrorText(3);  // ERROR_PATH_NOT_FOUND
#else
  const std::string reason = platform::SystemErrorText(ENOENT);
#endif
  EXPECT_NE(ReadFile(LogFileName).find(" FEIL: Kan ikke lagre " + missing + ": " + reason + "\r\n"),
            std::string::npos)
      << ReadFile(LogFileName);
  EXPECT_EQ(ErrorCount, errors + 1);
  LogFileName.clear();
}

// A save writes a temporary file beside the settings and renames it over them; a save killed
// in between leaves it behind. The next save removes such leftovers of the same file, and
// nothing that only looks like one.
TEST_F(SettingsTest, ASaveRemovesLeftoversOfKilledSavesAndNothingElse) {
  Open("[STANDARD]\r\n");
  const std::string self = std::to_string(platform::CurrentProcessId());
  const std::string gone = "4294967295";  // no process has it
  const std::string leftovers[] = {
      "BRASTELO.INI.~" + gone + "-a1B2c3.tmp",
      "BRASTELO.INI.~" + self + "-zzzzzz.tmp",  // an earlier process by the same number
  };
  const std::string others[] = {
#ifndef _WIN32
      "BRASTELO.INI.~1-a1B2c3.tmp",  // a save still running: process 1 is alive
#endif
      "OTHER.INI.~" + gone + "-a1B2c3.tmp",
      "BRASTELO.INI.~" + gone + "-a1B2c.tmp",
      "BRASTELO.INI.~" + gone + "-a1B2c3.tmp.bak",
      "BRASTELO.INI.~" + gone + "-a1_2c3.tmp",
      "BRASTELO.INI.~0" + gone + "-a1B2c3.tmp",
      "BRASTELO.INI.~-" + gone + "-a1B2c3.tmp",
      "BRASTELO.INI.~42949672950-a1B2c3.tmp",
      "BRASTELO.INI.~-a1B2c3.tmp",
      "BRASTELO.INI.a1B2c3.tmp",
      "BRASTELO.INI.bak",
      "X" "BRASTELO.INI.~" + gone + "-a1B2c3.tmp",
  };
  for (const auto& name : leftovers) WriteFile(dir / name, std::string(4096, 's'));
  for (const auto& name : others) WriteFile(dir / name, "keep");
  const std::string folder_alike = "BRASTELO.INI.~" + gone + "-folder.tmp";
  testing_support::MakeDirs(dir / folder_alike);
  WriteSetting("k", "v");
  ASSERT_TRUE(SaveSettingsFile());
  for (const auto& name : leftovers) EXPECT_FALSE(testing_support::Exists(dir / name)) << name;
  for (const auto& name : others) EXPECT_EQ(ReadFile(dir / name), "keep") << name;
  EXPECT_TRUE(testing_support::Exists(dir / folder_alike));
  EXPECT_EQ(ReadFile(path), "[STANDARD]\r\nk=v\r\n");
}

TEST_F(SettingsTest, AccessorsWithoutAStoreGiveDefaults) {
  CloseSettingsFile();
  WriteSetting("k", "v");
  WriteSettingInt("n", 1);
  EXPECT_EQ(ReadSetting("k"), "");
  EXPECT_EQ(ReadSettingInt("n"), 0);
  EXPECT_FALSE(ReadSettingBool("n"));
  EXPECT_FALSE(SaveSettingsFile());
  EXPECT_TRUE(SettingsFileReadOnly());
}

}  // namespace
