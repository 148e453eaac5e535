// Start-up, shutdown and the temporary-folder sweep, seen from outside: the built cleaner runs
// as a process in a temporary home with its own environment and registry file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <regex>

#include "tests/support/process.h"
#include "tests/support/tempdir.h"

using namespace testing_support;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  static const std::regex stamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(std::regex_replace(text.substr(pos, end - pos), stamp, "",
                                     std::regex_constants::format_first_only));
    pos = end + 2;
  }
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

const char* const kSubfolders[] = {
    "etc",         "log",         "archive",    "data",        "data/morvelin", "data/dusko",
    "data/zk4",    "data/docs",   "spool",      "export",      "export/xml",    "export/csv",
    "export/html", "export/html/varer", "import", "images",    "tmp",           "xml",
    "backup",      "maler",       "maler/docs", "maler/zk4"};

class StartupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(home / "cwd");
    maker = home / "appdata/Brastelo/";
    WriteRegistry("");
  }

  void WriteRegistry(const std::string& keys) {
    WriteFile(home / "registry.reg", "Windows Registry Editor Version 5.00\r\n\r\n" + keys);
  }

  ProcessResult Run(const std::vector<std::string>& args) {
    ProcessOptions o;
    o.cwd = home / "cwd";
    o.env = {{"APPDATA", home / "appdata"},   {"HOME", home.path()},
             {"TEMP", home / "temp"},         {"WINDIR", home / "windows"},
             {"BRASTELO_REGISTRY", home / "registry.reg"}, {"QT_QPA_PLATFORM", "offscreen"},
             {"USERNAME", "ola.nordmann"}};
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"};
    auto r = RunCleaner(args, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  }
  // Arguments that start the program without emptying anything: a folder that is not there.
  ProcessResult RunIdle(std::vector<std::string> options = {}) {
    if (options.empty()) options.push_back(home / "cwd/missing");
    return Run(options);
  }

  std::vector<std::string> Log() { return Lines(ReadFile(maker + "log/cleaner.log")); }
  std::string Ini() { return ReadFile(maker + "etc/BRASTELO.INI"); }

  TempDir home;
  std::string maker;
};

TEST_F(StartupRun, FirstRunMakesTheTreeAndWritesTheSettingsIntoEtc) {
  RunIdle();
  for (const char* sub : kSubfolders) EXPECT_TRUE(Exists(maker + sub)) << sub;
  std::string ini = Ini();
  ASSERT_FALSE(ini.empty());
  EXPECT_NE(ini.find("[FOLDERS]\r\n"), std::string::npos);
  EXPECT_NE(ini.find("export\\html\\varer_folder=" + maker + "export/html/varer/\r\n"),
            std::string::npos)
      << ini;
  EXPECT_NE(ini.find("etc_folder=" + maker + "etc/\r\n"), std::string::npos) << ini;
  // The tree's lines were made before the log had a name; none is lost.
  auto log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Oppretter mappen " + maker + " med undermapper");
  for (const char* sub : kSubfolders)
    EXPECT_TRUE(Has(log, "Oppretter mappen " + maker + sub)) << sub;

  // A second run finds the tree and makes nothing.
  RunIdle();
  EXPECT_EQ(Log().size(), log.size());
}

TEST_F(StartupRun, ASettingsFileInTheCurrentFolderIsUsed) {
  WriteFile(home / "cwd/BRASTELO.INI", "[standard]\r\nprogramdebug = 1\r\n");
  RunIdle();
  std::string ini = ReadFile(home / "cwd/BRASTELO.INI");
  EXPECT_NE(ini.find("etc_folder=" + home.path() + "/cwd/\r\n"), std::string::npos) << ini;
  EXPECT_TRUE(Has(Log(), "INIFIL: " + home.path() + "/cwd/BRASTELO.INI"));
}

TEST_F(StartupRun, DebugModeFromTheSettingsOrTheOptionWritesBannerAndSummary) {
  RunIdle();  // the tree
  for (bool from_option : {false, true}) {
    WriteFile(maker + "etc/BRASTELO.INI", from_option ? "" : "[STANDARD]\r\nProgramDebug=1\r\n");
    WriteFile(maker + "log/cleaner.log", "");
    // "--debug" alone is the folder argument as well; no such folder exists.
    RunIdle(from_option ? std::vector<std::string>{"--debug"} : std::vector<std::string>{});
    auto log = Log();
    ASSERT_EQ(log.size(), 6u) << from_option;
    EXPECT_EQ(log[0].rfind("START: /", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "INIFIL: " + maker + "etc/BRASTELO.INI");
    EXPECT_EQ(log[2], "BRUKER: OLA.NORDMANN");
    EXPECT_EQ(log[3], "LOGIN: ola.nordmann  node: . IP:");
    EXPECT_EQ(log[4], "Oppdaterer " + maker + "etc/BRASTELO.INI");
    EXPECT_EQ(log[5], "AVSLUTTER PROGRAM. 0 feilmeldinger og 0 advarsler");
  }
}

TEST_F(StartupRun, TheLoginLineFollowsTheRegistry) {
  const std::string params =
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\TCPIP\\Parameters]\r\n";
  const std::string ifaces =
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\TCPIP\\Parameters\\Interfaces";
  const std::string computer =
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ComputerName\\ComputerName]\r\n"
      "\"ComputerName\"=\"KONTOR7\"\r\n\r\n";
  struct Case {
    std::string name, keys;
    std::vector<std::string> options;
    std::string login;
  } cases[] = {
      {"domain falls back to DhcpDomain; first usable interface wins",
       computer + params + "\"Domain\"=\"\"\r\n\"DhcpDomain\"=\"firma.example\"\r\n\r\n" + ifaces +
           "\\{A}]\r\n\"DhcpIPAddress\"=\"0.0.0.0\"\r\n\"IPAddress\"=\"\"\r\n\r\n" + ifaces +
           "\\{B}]\r\n\"DhcpIPAddress\"=dword:00000001\r\n\"IPAddress\"=\"10.0.0.7\"\r\n\r\n" +
           ifaces + "\\{C}]\r\n\"IPAddress\"=\"10.0.0.9\"\r\n\r\n",
       {},
       "LOGIN: kari  node: KONTOR7.firma.example IP:10.0.0.7"},
      {"a domain and no usable address",
       computer + params + "\"Domain\"=\"lan.example\"\r\n\r\n" + ifaces +
           "\\{A}]\r\n\"DhcpIPAddress\"=\"0.0.0.0\"\r\n\r\n",
       {},
       "LOGIN: kari  node: KONTOR7.lan.example IP:0.0.0.0"},
      {"no domain: no address is looked for",
       computer + ifaces + "\\{A}]\r\n\"IPAddress\"=\"10.0.0.9\"\r\n\r\n", {},
       "LOGIN: kari  node: KONTOR7. IP:"},
      {"-ip wins even without a domain", computer, {"-ip", "192.168.100.200-and-more"},
       "LOGIN: kari  node: KONTOR7. IP:192.168.100.200"},
  };
  for (const auto& c : cases) {
    WriteRegistry(c.keys + "[HKEY_LOCAL_MACHINE\\Network\\Logon]\r\n\"Username\"=\"kari\"\r\n");
    auto options = c.options;
    options.push_back("--debug");
    RemoveTree(maker + "log/cleaner.log");
    Run(options);
    auto log = Log();
    EXPECT_TRUE(Has(log, c.login)) << c.name << "\n" << ReadFile(maker + "log/cleaner.log");
    EXPECT_TRUE(Has(log, "BRUKER: KARI")) << c.name;  // the logon key, upper-cased
  }
}

TEST_F(StartupRun, UserOptionNamesTheBannerUser) {
  RunIdle();
  WriteFile(maker + "etc/BRASTELO.INI", "[STANDARD]\r\nProgramDebug=1\r\n");
  Run({"--user", "ola"});
  EXPECT_TRUE(Has(Log(), "BRUKER: OLA"));
}

TEST_F(StartupRun, AReadOnlySettingsFileIsLeftAsItWas) {
  const std::string content = "[STANDARD]\r\nProgramDebug=1\r\n";
  WriteFile(home / "cwd/BRASTELO.INI", content);
  chmod((home / "cwd/BRASTELO.INI").c_str(), 0444);
  RunIdle();
  EXPECT_EQ(ReadFile(home / "cwd/BRASTELO.INI"), content);
  auto log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "ADVARSEL: " + home.path() +
                                     "/cwd/BRASTELO.INI er skrivebeskyttet og vil ikke bli lagret.");
  EXPECT_EQ(log.back(), "AVSLUTTER PROGRAM. 0 feilmeldinger og 1 advarsler");
}

TEST_F(StartupRun, ClearingTheLogAtStartKeepsTheNewLines) {
  RunIdle();
  WriteFile(maker + "log/cleaner.log", "gammel linje\r\n");
  WriteFile(maker + "etc/BRASTELO.INI", "[STANDARD]\r\nClearLogFileOnStartup=1\r\nProgramDebug=1\r\n");
  RunIdle();
  auto log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "LOGGFIL TØMT (TextFile.ClearLog).");
  EXPECT_FALSE(Has(log, "gammel linje"));
}

TEST_F(StartupRun, ALogThatCannotBeClearedDoesNotStopTheProgram) {
  RunIdle();
  RemoveTree(maker + "log/cleaner.log");
  MakeDirs(maker + "log/cleaner.log");  // a folder where the log file should be
  WriteFile(maker + "etc/BRASTELO.INI", "[STANDARD]\r\nClearLogFileOnStartup=1\r\nProgramDebug=1\r\n");
  MakeDirs(home / "work");
  WriteFile(home / "work/f", "x");
  auto r = Run({home / "work"});
  EXPECT_NE(r.err.find("Feil under oppretting av ny fil: " + maker + "log/cleaner.log"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(Exists(home / "work/f")) << "the work went on";
}

TEST_F(StartupRun, TheSweepEmptiesTheFourTemporaryFolders) {
  const std::string spool = home / "spool/PRINTERS";
  for (std::string dir : {maker + "tmp", home / "temp", home / "windows/temp", spool}) {
    MakeDirs(dir + "/sub");
    WriteFile(dir + "/sub/f", "x");
    WriteFile(dir + "/g", "x");
  }
  WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Print\\Printers]\r\n"
      "\"DefaultSpoolDirectory\"=\"" + spool + "\"\r\n");
  Run({});
  for (std::string dir : {maker + "tmp", home / "temp", home / "windows/temp", spool}) {
    EXPECT_TRUE(Exists(dir)) << dir;
    EXPECT_FALSE(Exists(dir + "/g")) << dir;
    EXPECT_FALSE(Exists(dir + "/sub")) << dir;
  }
  auto log = Log();
  EXPECT_TRUE(Has(log, "Sletter mappen " + maker + "tmp/"));
  EXPECT_TRUE(Has(log, "Sletter mappen " + home.path() + "/temp/"));
  EXPECT_TRUE(Has(log, "Sletter mappen " + home.path() + "/windows/temp/"));
  EXPECT_TRUE(Has(log, "Sletter mappen " + spool + "/"));
}

TEST_F(StartupRun, TheSweepSkipsFoldersThatDoNotNameThemselvesTemporary) {
  // "tmp" configured to a folder without TMP in its path, TEMP to one without TEMP: the
  // folders live beside the test, not under the system's temporary folder.
  TempDir local(".");
  for (const char* word : {"TMP", "TEMP"}) {
    std::string upper = local.path();
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (upper.find(word) != std::string::npos) GTEST_SKIP() << "the build folder names " << word;
  }
  RunIdle();
  MakeDirs(local / "work");
  MakeDirs(local / "scratch");
  WriteFile(local / "work/keep", "x");
  WriteFile(local / "scratch/keep", "x");
  WriteFile(maker + "etc/BRASTELO.INI", "[FOLDERS]\r\ntmp_folder=" + local.path() + "/work\r\n");
  WriteFile(maker + "log/cleaner.log", "");
  ProcessOptions o;
  o.cwd = home / "cwd";
  o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"TEMP", local / "scratch"},
           {"BRASTELO_REGISTRY", home / "registry.reg"}, {"QT_QPA_PLATFORM", "offscreen"}};
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "WINDIR"};
  EXPECT_EQ(RunCleaner({"a", "b", "c"}, o).exit_code, 0);
  EXPECT_TRUE(Exists(local / "work/keep"));
  EXPECT_TRUE(Exists(local / "scratch/keep"));
  EXPECT_TRUE(Log().empty());
}

}  // namespace
