#include "common/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "common/inifile.h"
#include "platform/fs.h"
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
}

TEST_F(SettingsTest, NoAccessorSavesAndANewSectionGoesLast) {
  Open("; kept out\r\norphan=1\r\n[STANDARD]\r\n\r\nProgramDebug=1\r\n");
  SelectSection("SERVER-SETTING-FTP");
  WriteSetting("Host", "h");
  ResetSection();
  EXPECT_EQ(ReadFile(path), "; kept out\r\norphan=1\r\n[STANDARD]\r\n\r\nProgramDebug=1\r\n");
  ASSERT_TRUE(SaveSettingsFile());
  EXPECT_EQ(ReadFile(path),
            "[STANDARD]\r\nProgramDebug=1\r\n\r\n[SERVER-SETTING-FTP]\r\nHost=h\r\n\r\n");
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

TEST_F(SettingsTest, SaveIntoAMissingFolderFailsCleanly) {
  OpenSettingsFile(dir / "no" + testing_support::kSep + "BRASTELO.INI");
  WriteSetting("k", "v");
  EXPECT_FALSE(SaveSettingsFile());
  EXPECT_FALSE(testing_support::Exists(dir / "no"));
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
