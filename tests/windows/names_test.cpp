// Names the ANSI code page cannot write, look-alikes that a best-fit conversion would turn into
// separators or other names, and paths past the classic length limit: the walk acts on every
// name as the system lists it, and the log and the label get the ANSI text with "?".
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cleaner/emptyfolder.h"
#include "common/folders.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "tests/support/deep.h"
#include "tests/support/process.h"
#include "tests/support/regview.h"
#include "tests/support/tempdir.h"
#include "tests/support/walk_fixture.h"
#include "tests/support/win32/wide.h"
#include "ui/message_box.h"

using namespace testing_support;

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class WindowsNames : public WalkFixture {
 protected:
  std::string Log() { return ReadFile(LogFileName); }
  // Empties `folder` (a text of ANSI characters, ending with the separator) as the walk does.
  void EmptyFolder(const std::string& folder) { ::EmptyFolder(folder, events); }
};

TEST_F(WindowsNames, EveryNameIsDeletedAndLoggedInTheCodePageWithQuestionMarks) {
  struct Case {
    const wchar_t* name;
    const char* logged;  // as Windows-1252 writes it
    bool folder;
  } cases[] = {
      {L"日本語.txt", "???.txt", false},
      {L"Ελληνικά.txt", "????????.txt", false},
      {L"Привет.txt", "??????.txt", false},
      {L"😀.txt", "?.txt", false},  // a surrogate pair is one character
      {L"Łódź.txt", "?\xF3" "d?.txt", false},
      {L"Āmacron.txt", "?macron.txt", false},
      {L"ﬁle-ligature.txt", "?le-ligature.txt", false},
      {L"ｆｕｌｌｗｉｄｔｈ.txt", "?????????.txt", false},
      {L"Ĳ", "?", false},
      {L"日本", "??", true},
      {L"Ωμέγα😀", "??????", true},
      {L"😀😀x", "??x", true},
      {L"ﬀ", "?", true},
  };
  const std::wstring base = Wide(top);
  for (const auto& c : cases) {
    if (c.folder) {
      MakeDirW(base + c.name);
      WriteFileW(base + c.name + L"\\Ω.txt", "x");
      MakeDirW(base + c.name + L"\\" + c.name);
    } else {
      WriteFileW(base + c.name, "x");
    }
  }
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  std::string log = Log();
  for (const auto& c : cases) {
    std::string logged = c.logged;
    if (c.folder) {
      EXPECT_TRUE(Has(log, " Sletter mappen " + top + logged + "\\\r\n")) << logged << "\n" << log;
      EXPECT_TRUE(Has(log, " Sletter " + top + logged + "\\?.txt\r\n")) << logged;
      EXPECT_TRUE(Has(log, " Sletter mappen " + top + logged + "\\" + logged + "\\\r\n")) << logged;
    } else {
      EXPECT_TRUE(Has(log, " Sletter " + top + logged + "\r\n")) << logged << "\n" << log;
    }
  }
  EXPECT_FALSE(Has(log, "FEIL")) << log;
}

TEST_F(WindowsNames, ALookAlikeOfASeparatorOrAnotherNameNeverReachesOutside) {
  // Beside the folder to empty: what best-fit aliases of the names inside would name.
  const std::string inner = work / "top\\";
  MakeDirs(inner);
  struct Canary {
    std::string path, content;
  } canaries[] = {{work / "outside.txt", "ute\r\n\x01"},
                  {work / "fullwidth.txt", "bredt"},
                  {work / "victim\\v.txt", "offer"},
                  {work / "victim\\inner\\deep.txt", "dypt"}};
  MakeDirs(work / "victim\\inner");
  for (const auto& c : canaries) WriteFile(c.path, c.content);
  const std::wstring base = Wide(inner);
  WriteFileW(base + L"．．＼outside.txt", "x");
  MakeDirW(base + L"．．＼victim");
  WriteFileW(base + L"．．＼victim\\v.txt", "x");
  WriteFileW(base + L"ｆｕｌｌｗｉｄｔｈ.txt", "x");
  WriteFileW(base + L"．．＼ｆｕｌｌｗｉｄｔｈ.txt", "x");
  MakeDirW(base + L"．．");
  WriteFileW(base + L"．．\\outside.txt", "x");

  EmptyFolder(inner);
  EXPECT_EQ(CountEntries(inner), 0);
  for (const auto& c : canaries) EXPECT_EQ(ReadFile(c.path), c.content) << c.path;
  // victim, its two files, inner, outside.txt, fullwidth.txt and the emptied folder itself
  EXPECT_EQ(CountEntries(work.path()), 7);
  std::string log = Log();
  EXPECT_FALSE(Has(log, "..\\")) << log;
  EXPECT_FALSE(Has(log, "FEIL")) << log;
  for (std::string line : {" Sletter " + inner + "???outside.txt\r\n",
                           " Sletter mappen " + inner + "???victim\\\r\n",
                           " Sletter " + inner + "???victim\\v.txt\r\n",
                           " Sletter " + inner + "?????????.txt\r\n",
                           " Sletter mappen " + inner + "??\\\r\n"})
    EXPECT_TRUE(Has(log, line)) << line << log;
}

TEST_F(WindowsNames, PathsPastTheLengthLimitAreEmptiedCompletely) {
  // Levels of 50 characters: the deepest paths pass 259 characters and then 1,000.
  const std::string level(50, 'd');
  MakeDeepTree(work.path(), 24, level);
  WriteFileW(Wide(top) + std::wstring(230, L'n') + L"日本.txt", "x");
  std::string deepest = top;
  for (int i = 0; i < 24; ++i) deepest += level + "\\";
  ASSERT_GT(deepest.size(), 1000u);
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  std::string log = Log();
  EXPECT_FALSE(Has(log, "FEIL")) << log;
  EXPECT_TRUE(Has(log, " Sletter " + deepest + "f\r\n"));
  EXPECT_TRUE(Has(log, " Sletter mappen " + deepest + "\r\n"));
  EXPECT_TRUE(Has(log, " Sletter " + top + std::string(230, 'n') + "??.txt\r\n"));
}

// The cleaner as a process, started by a wide command line as the shell starts it.
class WindowsCommandLine : public ::testing::Test {
 protected:
  ProcessResult Run(const std::wstring& folder) {
    ProcessOptions o;
    o.cwd = home.path();
    o.env = {{"APPDATA", home / "appdata"}, {"TEMP", home / "temp"}, {"WINDIR", home / "win"}};
    o.timeout_seconds = 60;
    return RunProcessW({Wide(CLEANER_EXE), folder}, o);
  }
  std::string Log() { return ReadFile(home / "appdata\\Brastelo\\log\\cleaner.log"); }
  TempDir home, work;
};

TEST_F(WindowsCommandLine, TheArgumentIsSplitAndUsedInItsWideForm) {
  struct Case {
    const wchar_t* folder;  // in the work folder; emptied, and nothing beside it
    const char* logged;
  } cases[] = {
      // A best-fit quotation mark would end the quoted argument and make two of it.
      {L"a＂b c", "a?b c"},
      {L"＂ c ＂", "? c ?"},
      // A best-fit alias would name the folder beside it.
      {L"ｆｕｌｌ", "????"},
      {L"日本 語", "?? ?"},
  };
  MakeDirs(work / "full");
  WriteFile(work / "full\\canary", "lever");
  MakeDirs(work / "a");
  WriteFile(work / "a\\canary", "lever");
  for (const auto& c : cases) {
    const std::wstring folder = Wide(work.path()) + L"\\" + c.folder;
    MakeDirW(folder);
    WriteFileW(folder + L"\\f.txt", "x");
    MakeDirW(folder + L"\\" + c.folder);
    auto r = Run(folder);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(ExistsW(folder)) << c.logged;
    EXPECT_FALSE(ExistsW(folder + L"\\f.txt")) << c.logged;
    EXPECT_FALSE(ExistsW(folder + L"\\" + c.folder)) << c.logged;
    const std::string top = work.path() + "\\" + c.logged + "\\";
    EXPECT_TRUE(Has(Log(), " Sletter mappen " + top + "\r\n")) << Log();
    EXPECT_TRUE(Has(Log(), " Sletter " + top + "f.txt\r\n")) << Log();
  }
  EXPECT_EQ(ReadFile(work / "full\\canary"), "lever");
  EXPECT_EQ(ReadFile(work / "a\\canary"), "lever");
}

TEST_F(WindowsCommandLine, APercentNameIsLookedUpWithItsWideName) {
  const std::wstring folder = Wide(work.path()) + L"\\Тест";
  MakeDirW(folder);
  WriteFileW(folder + L"\\f.txt", "x");
  const std::wstring name = L"CLEANER_ПАПКА";
  ASSERT_TRUE(SetEnvironmentVariableW(name.c_str(), folder.c_str()));
  auto r = Run(L"%" + name + L"%");
  SetEnvironmentVariableW(name.c_str(), nullptr);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(ExistsW(folder));
  EXPECT_FALSE(ExistsW(folder + L"\\f.txt"));
  EXPECT_TRUE(Has(Log(), " Sletter " + work.path() + "\\????\\f.txt\r\n")) << Log();
}

TEST_F(WindowsCommandLine, TheSweepTakesTempWindirAndTheSpoolFolderInTheirWideForms) {
  TestRegistry registry(home / "keys.reg");  // the printers key is given back afterwards
  registry.Write({});
  const std::wstring base = Wide(work.path());
  const std::wstring temp = base + L"\\Врем TEMP", windir = base + L"\\Ωindows",
                     spool = base + L"\\Спул";
  for (const std::wstring& dir : {temp, windir, windir + L"\\temp", spool}) MakeDirW(dir);
  const std::wstring files[] = {temp + L"\\日本.txt", windir + L"\\temp\\f", spool + L"\\😀.spl"};
  for (const std::wstring& file : files) WriteFileW(file, "x");
  HKEY key;
  const wchar_t* printers = L"System\\CurrentControlSet\\Control\\Print\\Printers";
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, printers, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const DWORD bytes = static_cast<DWORD>((spool.size() + 1) * sizeof(wchar_t));
  RegSetValueExW(key, L"DefaultSpoolDirectory", 0, REG_SZ,
                 reinterpret_cast<const BYTE*>(spool.c_str()), bytes);
  RegCloseKey(key);

  ProcessOptions o;
  o.cwd = home.path();
  o.env = {{"APPDATA", home / "appdata"}};
  o.unset = {"TEMP", "TMP", "WINDIR"};
  o.wide_env = {{L"TEMP", temp}, {L"WINDIR", windir}};
  auto r = RunProcessW({Wide(CLEANER_EXE)}, o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const std::wstring& file : files) EXPECT_FALSE(ExistsW(file));
  for (const std::wstring& dir : {temp, windir + L"\\temp", spool}) EXPECT_TRUE(ExistsW(dir));
  const std::string log = Log();
  for (std::string line : {" Sletter " + work.path() + "\\???? TEMP\\??.txt\r\n",
                           " Sletter " + work.path() + "\\?indows\\temp\\f\r\n",
                           " Sletter " + work.path() + "\\????\\?.spl\r\n"})
    EXPECT_TRUE(Has(log, line)) << line << log;
}

// A current folder under a name the code page lacks: its text is the "?" form, which names
// nothing, and never the look-alike beside it (where a settings file could be found).
TEST(WindowsCurrentFolder, ItsTextHasQuestionMarksAndNoLookAlike) {
  TempDir home;
  MakeDirs(home / "L\xF3" "dz");
  const std::wstring folder = Wide(home.path()) + L"\\Łódź";
  MakeDirW(folder);
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring saved(n, L'\0');
  saved.resize(GetCurrentDirectoryW(n, saved.data()));
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  const std::string current = platform::CurrentDir();
  const std::string expanded = platform::ExpandFileName("BRASTELO.INI");
  SetCurrentDirectoryW(saved.c_str());
  EXPECT_EQ(current, home.path() + "\\?\xF3" "d?");
  EXPECT_EQ(expanded, home.path() + "\\?\xF3" "d?\\BRASTELO.INI");
}

// The maker folder under an application-data folder the code page cannot write.
class WindowsAppData : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::SetMessageSink([this](const std::string& t, const std::string&) { boxes.push_back(t); });
    DWORD n = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    saved.assign(n, L'\0');
    had = n > 0 && GetEnvironmentVariableW(L"APPDATA", saved.data(), n) == n - 1;
    if (had) saved.resize(n - 1);
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"APPDATA", had ? saved.c_str() : nullptr);
    ui::SetMessageSink(nullptr);
  }
  TempDir home;
  std::vector<std::string> boxes;
  std::wstring saved;
  bool had = false;
};

TEST_F(WindowsAppData, AnUnwritablePathIsTakenInItsShortFormOrReportedOnce) {
  const std::wstring existing = Wide(home.path()) + L"\\Пользователь";
  MakeDirW(existing);
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", existing.c_str()));
  bool unrepresentable = false;
  std::string folder = platform::RoamingAppDataFolder(&unrepresentable);
  const bool shortened = !unrepresentable;
  if (shortened) {
    // The short form names the same folder.
    EXPECT_EQ(folder.find('?'), std::string::npos) << folder;
    WriteFile(folder + "\\probe", "p");
    EXPECT_EQ(ReadFileW(existing + L"\\probe"), "p");
  } else {
    EXPECT_EQ(folder, home.path() + "\\????????????");
  }

  // A folder that is not there has no short form: said once, and nothing is made.
  const std::wstring missing = Wide(home.path()) + L"\\Ἀθῆναι";
  ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", missing.c_str()));
  unrepresentable = false;
  EXPECT_EQ(platform::RoamingAppDataFolder(&unrepresentable), home.path() + "\\??????");
  EXPECT_TRUE(unrepresentable);
  const std::string maker = home.path() + "\\??????\\Brastelo\\";
  EXPECT_EQ(MakerFolder(), maker);
  EXPECT_EQ(MakerFolder(), maker);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Has(boxes[0], home.path() + "\\??????")) << boxes[0];
  EXPECT_FALSE(platform::ForceDirectories(maker + "tmp\\"));
  EXPECT_EQ(CountEntries(home.path()), shortened ? 2 : 1);
}

}  // namespace
