/*
 * Tests the folder helpers against a scratch folder: MakerFolder's choice of per-user settings
 * folder from the environment, GetFolder's defaulting, creating and saving of paths under the
 * FOLDERS section, SetFolder's in-memory store, and the log lines from mkdirsafe and
 * CreateFolderTree. The fixture points APPDATA into the scratch folder, opens the settings file in
 * SetUp and closes it in TearDown, and names a log file. Messages reads that log back. Any message
 * box fails the test, so the code under test must report only through the log.
 */
#include "common/folders.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "common/inifile.h"
#include "common/settings.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "tests/support/tempdir.h"
#include "ui/message_box.h"

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

using testing_support::kSep;
// The separator as a one-character string, so paths can be built with plain concatenation.
const std::string S(1, kSep);

#ifdef _WIN32
// The error codes that mkdirsafe's log lines carry for a folder that already exists and for a
// missing parent; they differ per platform.
constexpr int kAlreadyExists = 183, kParentMissing = 3;
#else
constexpr int kAlreadyExists = 17, kParentMissing = 2;
#endif

// The 22 subfolders CreateFolderTree makes, in the order it logs them; the backslash names go
// through NativePath. That count gives 22 errors on a second run and 23 log lines with the
// heading.
const char* const kTree[] = {
    "etc",         "log",          "archive",          "data",     "data\\morvelin",
    "data\\dusko", "data\\zk4",    "data\\docs",       "spool",    "export",
    "export\\xml", "export\\csv",  "export\\html",     "export\\html\\varer",
    "import",      "images",       "tmp",              "xml",      "backup",
    "maler",       "maler\\docs",  "maler\\zk4",
};

// Sets or unsets a variable for one test and puts it back afterwards.
class EnvVar {
 public:
  // The earlier value is saved before the change; a null value unsets the variable instead of
  // setting it.
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  // Puts back the saved value, or unsets the variable if there was none; nested objects therefore
  // undo in reverse order.
  ~EnvVar() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; every use here passes a
  // literal.
  const char* name_;
  bool had_;
  std::string old_;
};

class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Turns any message box into a test failure.
    ui::SetMessageSink([](const std::string& text, const std::string&) {
      ADD_FAILURE() << "message box: " << text;
    });
    // The log goes into the scratch folder, where Messages reads it.
    LogFileName = dir / "cleaner.log";
    ErrorCount = 0;
    ResetSection();
    OpenSettingsFile(ini);
  }
  void TearDown() override {
    CloseSettingsFile();
    ResetSection();
    LogFileName.clear();
    ui::SetMessageSink(nullptr);
  }

  // The log's messages, each line's stamp and blank taken off; every line must end in CR LF.
  std::vector<std::string> Messages() {
    static const std::regex stamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");
    std::vector<std::string> out;
    std::string text = ReadFile(LogFileName);
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) {
        ADD_FAILURE() << "line without CR LF: " << text.substr(pos);
        break;
      }
      std::string line = text.substr(pos, end - pos);
      std::smatch m;
      // A line without the date stamp is kept with a leading "?", so the comparison shows it
      // instead of hiding it.
      out.push_back(std::regex_search(line, m, stamp) ? line.substr(m.length(0)) : "?" + line);
      // Steps over the two bytes of CR LF.
      pos = end + 2;
    }
    return out;
  }

  TempDir dir;
  const std::string appdata = dir / "roaming";
  const std::string maker = appdata + S + "Brastelo" + S;
  const std::string ini = dir / "BRASTELO.INI";
  // Members initialise in declaration order, so this must stay below appdata, whose c_str() it
  // uses.
  EnvVar env{"APPDATA", appdata.c_str()};
};

TEST_F(FoldersTest, MakerFolderBinding) {
  EXPECT_EQ(MakerFolder(), maker);
  // APPDATA stays unset for the rest of this test.
  EnvVar no_appdata("APPDATA", nullptr);
#ifdef _WIN32
  // No APPDATA: the user's own roaming folder, never "\\Brastelo\\" at a drive's root.
  const std::string fallback = MakerFolder();
  EXPECT_TRUE(platform::IsAbsolutePath(fallback)) << fallback;
  EXPECT_TRUE(fallback.ends_with("\\Brastelo\\")) << fallback;
  for (const char* value : {"", "relative\\appdata", "\\", "C:\\", "C:\\x\\.."}) {
    EnvVar appdata("APPDATA", value);
    EXPECT_EQ(MakerFolder(), fallback) << value;
  }
#else
  {
    EnvVar xdg("XDG_CONFIG_HOME", "/x/config");
    EXPECT_EQ(MakerFolder(), "/x/config/Brastelo/");
  }
  EnvVar no_xdg("XDG_CONFIG_HOME", nullptr);
  {
    EnvVar home("HOME", "/home/u");
    EXPECT_EQ(MakerFolder(), "/home/u/.config/Brastelo/");
  }
  // Empty, relative or root values are no home: the one the system keeps for the user is.
  const std::string password_home = getpwuid(geteuid())->pw_dir;
  ASSERT_EQ(password_home.front(), '/');
  const std::string fallback = password_home + "/.config/Brastelo/";
  EnvVar no_home("HOME", nullptr);
  EXPECT_EQ(MakerFolder(), fallback);
  // The same bad value goes into all three variables at once, and none of them may be used.
  for (const char* value : {"", "relative", "./x", "/", "//", "/.", "/x/.."}) {
    EnvVar appdata("APPDATA", value), xdg("XDG_CONFIG_HOME", value), home("HOME", value);
    EXPECT_EQ(MakerFolder(), fallback) << "\"" << value << "\"";
  }
#endif
}

// The key is the folder name plus "_folder", backslash kept. The first call saves a file with one
// key, and the second call adds its key after it.
TEST_F(FoldersTest, GetFolderDefaultsCreatesStoresAndSaves) {
  const std::string tmp = maker + "tmp" + S, xml = maker + "export" + S + "xml" + S;
  EXPECT_EQ(GetFolder("tmp"), tmp);
  EXPECT_TRUE(platform::DirectoryExists(tmp));
  EXPECT_EQ(ReadFile(ini), "[FOLDERS]\r\ntmp_folder=" + tmp + "\r\n\r\n");

  EXPECT_EQ(GetFolder("export\\xml"), xml);
  EXPECT_TRUE(platform::DirectoryExists(xml));
  EXPECT_EQ(ReadFile(ini),
            "[FOLDERS]\r\ntmp_folder=" + tmp + "\r\nexport\\xml_folder=" + xml + "\r\n\r\n");
  EXPECT_TRUE(Messages().empty());
}

// The lower-case section and upper-case key still match. The stored path gains its separator and
// is written back in the file's own spelling, and the default folder is never made.
TEST_F(FoldersTest, StoredPathGetsItsSeparatorAndIsStoredBack) {
  const std::string work = dir / "work";
  WriteFile(ini, "[folders]\r\nTMP_FOLDER=" + work + "\r\n");
  OpenSettingsFile(ini);
  EXPECT_EQ(GetFolder("tmp"), work + S);
  EXPECT_TRUE(platform::DirectoryExists(work));
  EXPECT_FALSE(Exists(maker));
  EXPECT_EQ(ReadFile(ini), "[folders]\r\nTMP_FOLDER=" + work + S + "\r\n");
}

// An empty name returns the default folder without creating it, a file or a section.
TEST_F(FoldersTest, EmptyNameGivesTheMakerFolderAndTouchesNothing) {
  EXPECT_EQ(GetFolder(""), maker);
  EXPECT_FALSE(Exists(appdata));
  EXPECT_FALSE(Exists(ini));
  EXPECT_TRUE(SettingsFile->Sections().empty());
}

// Both calls leave the selected section as it was, and neither creates it in the file.
TEST_F(FoldersTest, CurrentSectionIsRestored) {
  SelectSection("SERVER-SETTING-FTP");
  GetFolder("log");
  SetFolder("data", S + "d");
  EXPECT_EQ(CurrentSection, "SERVER-SETTING-FTP");
  EXPECT_FALSE(SettingsFile->SectionExists("SERVER-SETTING-FTP"));
  EXPECT_EQ(SettingsFile->ReadString("FOLDERS", "data_folder", ""), S + "d" + S);
}

// A non-empty path gains a separator and an empty one stays empty. Nothing is created or saved.
TEST_F(FoldersTest, SetFolderOnlyStoresInMemory) {
  SetFolder("tmp", "");
  SetFolder("etc", dir / "e");
  EXPECT_EQ(SettingsFile->ReadString("FOLDERS", "tmp_folder", "-"), "");
  EXPECT_EQ(SettingsFile->ReadString("FOLDERS", "etc_folder", "-"), dir / "e" + S);
  EXPECT_FALSE(Exists(ini));
  EXPECT_FALSE(Exists(dir / "e"));
}

// The save is skipped for a read-only file, but the value stays in memory.
TEST_F(FoldersTest, ReadOnlySettingsFileIsNotWritten) {
  WriteFile(ini, "[STANDARD]\r\n");
  OpenSettingsFile(ini);
  ASSERT_TRUE(platform::SetAttributes(ini, platform::faReadOnly));
  EXPECT_EQ(GetFolder("data"), maker + "data" + S);
  EXPECT_EQ(ReadFile(ini), "[STANDARD]\r\n");
  EXPECT_EQ(SettingsFile->ReadString("FOLDERS", "data_folder", ""), maker + "data" + S);
  platform::SetAttributes(ini, 0);
}

// Creates the folder, then fails because it exists, then fails because its parent is missing; only
// the two failures count as errors.
TEST_F(FoldersTest, MkdirsafeLogsTheOutcome) {
  mkdirsafe(dir / "one");
  mkdirsafe(dir / "one");
  mkdirsafe(dir / "missing" + S + "two");
  const std::string exists = "FEIL: [mkdirsafe:" + std::to_string(kAlreadyExists) + "] ";
  const std::string missing = "FEIL: [mkdirsafe:" + std::to_string(kParentMissing) + "] ";
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Oppretter mappen " + dir / "one",
                            exists + "kan ikke opprette mappen " + dir / "one",
                            missing + "kan ikke opprette mappen " + dir / "missing" + S + "two",
                        }));
  EXPECT_EQ(ErrorCount, 2);
}

TEST_F(FoldersTest, CreateFolderTreeFreshAndAgain) {
  CreateFolderTree();
  std::vector<std::string> expected = {"Oppretter mappen " + maker + " med undermapper"};
  for (const char* sub : kTree) {
    const std::string path = maker + platform::NativePath(sub);
    expected.push_back("Oppretter mappen " + path);
    EXPECT_TRUE(platform::DirectoryExists(path)) << path;
  }
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(ErrorCount, 0);
  EXPECT_FALSE(Exists(ini));  // registered, not saved

  // The doc folder is "doc" beside the executable's folder, so an executable in /a/bin/ gives
  // /a/doc/. It is saved first.
  const std::string doc =
      platform::ExpandFileName(platform::ExtractFilePath(platform::ExePath()) + ".." + S + "doc") + S;
  std::string saved = "[FOLDERS]\r\ndoc_folder=" + doc + "\r\n";
  for (const char* sub : kTree)
    saved += std::string(sub) + "_folder=" + maker + platform::NativePath(sub) + S + "\r\n";
  saved += "\r\n";
  ASSERT_TRUE(SaveSettingsFile());
  EXPECT_EQ(ReadFile(ini), saved);
  EXPECT_FALSE(Exists(doc));  // the doc folder is registered, not created

  // Over the existing tree every subfolder fails with "already exists" and is registered again.
  SetFolder("tmp", dir / "elsewhere");
  // The log is removed so that Messages holds only the second run.
  std::remove(LogFileName.c_str());
  CreateFolderTree();
  expected = {"Oppretter mappen " + maker + " med undermapper"};
  for (const char* sub : kTree)
    expected.push_back("FEIL: [mkdirsafe:" + std::to_string(kAlreadyExists) +
                       "] kan ikke opprette mappen " + maker + platform::NativePath(sub));
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(ErrorCount, 22);
  ASSERT_TRUE(SaveSettingsFile());
  EXPECT_EQ(ReadFile(ini), saved);
}

// Lines logged while no log is named are held back, and FlushHeldLogLines writes all 23 of them
// once a name is set.
TEST_F(FoldersTest, TreeLinesLoggedBeforeTheLogIsNamedAreKept) {
  LogFileName.clear();
  CreateFolderTree();
  LogFileName = dir / "cleaner.log";
  FlushHeldLogLines();
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 23u);
  EXPECT_EQ(messages.front(), "Oppretter mappen " + maker + " med undermapper");
  EXPECT_EQ(messages.back(), "Oppretter mappen " + maker + "maler" + S + "zk4");
}

}  // namespace
