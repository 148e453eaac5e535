// A real settings file in a fresh temporary folder for each test.
#pragma once
#include <gtest/gtest.h>

#include "common/settings.h"
#include "tests/support/tempdir.h"

namespace testing_support {

class SettingsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenSettingsFile(IniPath());
    ResetSection();
  }
  void TearDown() override {
    CloseSettingsFile();
    ResetSection();
  }
  std::string IniPath() const { return dir_ / "BRASTELO.INI"; }
  // Saves, then reads the file back as the next start would.
  void Reopen() {
    ASSERT_TRUE(SaveSettingsFile());
    OpenSettingsFile(IniPath());
  }
  std::string Read(const std::string& section, const std::string& key) {
    const std::string saved = CurrentSection;
    SelectSection(section);
    std::string value = ReadSetting(key);
    CurrentSection = saved;
    return value;
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    const std::string saved = CurrentSection;
    SelectSection(section);
    WriteSetting(key, value);
    CurrentSection = saved;
  }

 private:
  TempDir dir_;
};

}  // namespace testing_support
