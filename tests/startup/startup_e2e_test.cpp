// Start-up, shutdown and the temporary-folder sweep, seen from outside: the built cleaner runs
// as a process in a temporary home with its own environment and registry keys.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <regex>

#ifndef _WIN32
#include "tests/support/other_user.h"
#endif
#include "tests/support/process.h"
#include "tests/support/regview.h"
#include "tests/support/tempdir.h"

using namespace testing_support;
using namespace std::string_literals;

namespace {

// Splits text at "\r\n" only and strips a leading date stamp, with or without a time, from each
// line, so tests compare the log's text alone: "01/02/03 04:05:06 START: x" becomes "START: x".
// Empty text gives no lines, a final "\r\n" adds no empty line, and a last line without one is
// still kept.
std::vector<std::string> Lines(const std::string& text) {
  // The "^" anchor together with format_first_only removes only the stamp at the start of a line,
  // never a similar date further along it.
  static const std::regex stamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    out.push_back(std::regex_replace(text.substr(pos, end - pos), stamp, "",
                                     std::regex_constants::format_first_only));
    // Steps over the two bytes of "\r\n"; when end was the text's size, this moves past the end
    // and stops the loop.
    pos = end + 2;
  }
  return out;
}

// A whole-line match made after stamp removal, so a line that merely contains the text does not
// count.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A relative path written with "/" in the platform's separator.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '/', kSep);
  return path;
}

// Every folder the first run must make under the maker folder, written with "/" and converted by
// Native. Each one is checked both on disk and as a creation line in the log.
const char* const kSubfolders[] = {
    "etc",         "log",         "archive",    "data",        "data/morvelin", "data/dusko",
    "data/zk4",    "data/docs",   "spool",      "export",      "export/xml",    "export/csv",
    "export/html", "export/html/varer", "import", "images",    "tmp",           "xml",
    "backup",      "maler",       "maler/docs", "maler/zk4"};

// Each test gets a fresh home folder holding the working folder "cwd", the maker folder under
// appdata where the cleaner keeps its tree, and a registry file whose environment Run passes to
// the process.
class StartupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeDirs(home / "cwd");
    // Native turns the trailing "/" into a separator, so maker + "etc" names a child of the maker
    // folder.
    maker = home / Native("appdata/Brastelo/");
    registry.emplace(home / "registry.reg");
  }
  // Releases the registry at the end of each test, before the fixture's members are destroyed.
  void TearDown() override { registry.reset(); }

  // Every run gets an environment built only from the test's home, with the offscreen platform and
  // a fixed USERNAME. The unset variables keep the host's display and config location from
  // reaching the process. Every run is expected to exit with 0, and its stderr is shown when it
  // does not.
  ProcessResult Run(const std::vector<std::string>& args, int uid = -1) {
    ProcessOptions o;
    o.uid = o.gid = uid;
    o.cwd = home / "cwd";
    o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()},
             {"TEMP", home / "temp"},       {"WINDIR", home / "windows"},
             {"QT_QPA_PLATFORM", "offscreen"}, {"USERNAME", "ola.nordmann"}};
    o.env.merge(registry->Env());
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME"};
    auto r = RunCleaner(args, o);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r;
  }
  // Arguments that start the program without emptying anything: a folder that is not there.
  ProcessResult RunIdle(std::vector<std::string> options = {}) {
    // A caller's own options replace the missing folder rather than being added to it.
    if (options.empty()) options.push_back(home / "cwd/missing");
    return Run(options);
  }

  std::string LogFile() { return maker + Native("log/cleaner.log"); }
  std::string IniFile() { return maker + Native("etc/BRASTELO.INI"); }
  // Reads the log and splits it with Lines, so entries are compared without their stamps.
  std::vector<std::string> Log() { return Lines(ReadFile(LogFile())); }
  std::string Ini() { return ReadFile(IniFile()); }

  TempDir home;
  std::string maker;
  std::optional<TestRegistry> registry;
};

TEST_F(StartupRun, FirstRunMakesTheTreeAndWritesTheSettingsIntoEtc) {
  RunIdle();
  for (const char* sub : kSubfolders) EXPECT_TRUE(Exists(maker + Native(sub))) << sub;
  std::string ini = Ini();
  ASSERT_FALSE(ini.empty());
  // The section header must be a line of its own, ended by "\r\n" on every platform.
  EXPECT_NE(ini.find("[FOLDERS]\r\n"), std::string::npos);
  // The keys keep "\\" on every platform; the paths use the platform's separator.
  EXPECT_NE(
      ini.find("export\\html\\varer_folder=" + maker + Native("export/html/varer/") + "\r\n"),
      std::string::npos)
      << ini;
  // Folder values end with the separator, as in "etc_folder=<maker>etc/" on Linux.
  EXPECT_NE(ini.find("etc_folder=" + maker + "etc" + kSep + "\r\n"), std::string::npos) << ini;
  // The tree's lines were made before the log had a name; none is lost.
  auto log = Log();
  ASSERT_FALSE(log.empty());
  // The first line is the maker folder itself, written before any of its subfolders.
  EXPECT_EQ(log[0], "Oppretter mappen " + maker + " med undermapper");
  for (const char* sub : kSubfolders)
    EXPECT_TRUE(Has(log, "Oppretter mappen " + maker + Native(sub))) << sub;

  // A second run finds the tree and makes nothing.
  RunIdle();
  // Outside debug mode and with nothing to create, the second run adds no line to the log.
  EXPECT_EQ(Log().size(), log.size());
}

TEST_F(StartupRun, ASettingsFileInTheCurrentFolderIsUsed) {
  // The section and key are lower-case, with spaces around "=". The INIFIL line, which is written
  // only in debug mode, shows that they were understood.
  WriteFile(home / "cwd/BRASTELO.INI", "[standard]\r\nprogramdebug = 1\r\n");
  RunIdle();
  std::string ini = ReadFile(home / "cwd/BRASTELO.INI");
  // The run writes its folder keys into the file it used, and etc_folder then names the folder
  // that file is in.
  EXPECT_NE(ini.find("etc_folder=" + home / Native("cwd/") + "\r\n"), std::string::npos) << ini;
  EXPECT_TRUE(Has(Log(), "INIFIL: " + home / Native("cwd/BRASTELO.INI")));
}

TEST_F(StartupRun, DebugModeFromTheSettingsOrTheOptionWritesBannerAndSummary) {
  RunIdle();  // the tree
  for (bool from_option : {false, true}) {
    // In the option case the settings file is emptied, so only "--debug" can turn debug mode on.
    WriteFile(IniFile(), from_option ? "" : "[STANDARD]\r\nProgramDebug=1\r\n");
    // Emptied so the log holds just this run's lines.
    WriteFile(LogFile(), "");
    // "--debug" alone is the folder argument as well; no such folder exists.
    RunIdle(from_option ? std::vector<std::string>{"--debug"} : std::vector<std::string>{});
    auto log = Log();
    // Six lines in this order: start, settings file, user in upper case, login line, settings
    // update and closing summary.
    ASSERT_EQ(log.size(), 6u) << from_option;
#ifdef _WIN32
    EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(START: [A-Za-z]:\\.*\\cleaner\.exe)")))
        << log[0];
#else
    // rfind at position 0 is a starts-with test, so this only requires an absolute path.
    EXPECT_EQ(log[0].rfind("START: /", 0), 0u) << log[0];
#endif
    EXPECT_EQ(log[1], "INIFIL: " + IniFile());
    // This is the USERNAME value, upper-cased, because the registry holds no logon key.
    EXPECT_EQ(log[2], "BRUKER: OLA.NORDMANN");
    // With no registry keys, the node is only "." and the address is empty.
    EXPECT_EQ(log[3], "LOGIN: ola.nordmann  node: . IP:");
    EXPECT_EQ(log[4], "Oppdaterer " + IniFile());
    EXPECT_EQ(log[5], "AVSLUTTER PROGRAM. 0 feilmeldinger og 0 advarsler");
  }
}

// The node is the computer name, then ".", then the domain. An address is looked for only when a
// domain was found.
TEST_F(StartupRun, TheLoginLineFollowsTheRegistry) {
  const std::string params = "System\\CurrentControlSet\\Services\\TCPIP\\Parameters";
  const std::string ifaces = params + "\\Interfaces\\";
  const RegKey computer{"System\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
                        {Sz("ComputerName", "KONTOR7")}};
  const RegKey logon{"Network\\Logon", {Sz("Username", "kari")}};
  struct Case {
    std::string name;
    RegKeys keys;
    std::vector<std::string> options;
    std::string login;
  } cases[] = {
      {"domain falls back to DhcpDomain; first usable interface wins",
       {computer,
        {params, {Sz("Domain", ""), Sz("DhcpDomain", "firma.example")}},
        {ifaces + "{A}", {Sz("DhcpIPAddress", "0.0.0.0"), Sz("IPAddress", "")}},
        {ifaces + "{B}", {Dword("DhcpIPAddress", 1), Sz("IPAddress", "10.0.0.7")}},
        {ifaces + "{C}", {Sz("IPAddress", "10.0.0.9")}}},
       {},
       "LOGIN: kari  node: KONTOR7.firma.example IP:10.0.0.7"},
      {"a domain and no usable address",
       {computer, {params, {Sz("Domain", "lan.example")}},
        {ifaces + "{A}", {Sz("DhcpIPAddress", "0.0.0.0")}}},
       {},
       "LOGIN: kari  node: KONTOR7.lan.example IP:0.0.0.0"},
      {"no domain: no address is looked for",
       {computer, {ifaces + "{A}", {Sz("IPAddress", "10.0.0.9")}}},
       {},
       "LOGIN: kari  node: KONTOR7. IP:"},
      {"-ip wins even without a domain", {computer}, {"-ip", "192.168.100.200-and-more"},
       "LOGIN: kari  node: KONTOR7. IP:192.168.100.200"},
  };
  for (auto& c : cases) {
    // Every case gets the logon key, and the banner user then comes from it rather than from
    // USERNAME.
    c.keys.push_back(logon);
    registry->Write(c.keys);
    auto options = c.options;
    // Debug mode makes the run write the banner, login line included.
    options.push_back("--debug");
    // Removed so a line left by an earlier case cannot satisfy this one.
    RemoveTree(LogFile());
    Run(options);
    auto log = Log();
    EXPECT_TRUE(Has(log, c.login)) << c.name << "\n" << ReadFile(LogFile());
    EXPECT_TRUE(Has(log, "BRUKER: KARI")) << c.name;  // the logon key, upper-cased
  }
}

TEST_F(StartupRun, UserOptionNamesTheBannerUser) {
  RunIdle();
  WriteFile(IniFile(), "[STANDARD]\r\nProgramDebug=1\r\n");
  // "--user" replaces the name in the banner, upper-cased like the others. The settings file
  // written above supplies debug mode.
  Run({"--user", "ola"});
  EXPECT_TRUE(Has(Log(), "BRUKER: OLA"));
}

TEST_F(StartupRun, AReadOnlySettingsFileIsLeftAsItWas) {
  const std::string content = "[STANDARD]\r\nProgramDebug=1\r\n";
  WriteFile(home / "cwd/BRASTELO.INI", content);
  chmod((home / "cwd/BRASTELO.INI").c_str(), 0444);  // the read-only attribute on Windows
  RunIdle();
  // The file must stay byte for byte as it was written.
  EXPECT_EQ(ReadFile(home / "cwd/BRASTELO.INI"), content);
  auto log = Log();
  ASSERT_GE(log.size(), 2u);
  // The warning is the last line before the summary, and the summary counts it as one warning.
  EXPECT_EQ(log[log.size() - 2], "ADVARSEL: " + home / Native("cwd/BRASTELO.INI") +
                                     " er skrivebeskyttet og vil ikke bli lagret.");
  EXPECT_EQ(log.back(), "AVSLUTTER PROGRAM. 0 feilmeldinger og 1 advarsler");
}

// A settings file that an editor saved as "Unicode" keeps its encoding and everything in it.
TEST_F(StartupRun, AUtf16SettingsFileIsReadAndSavedBackAsUtf16) {
  const std::u16string text = u"[STANDARD]\r\nProgramDebug=1\r\nNavn=\u00c5se\r\n";
  // "\xFF\xFE" is the UTF-16 little-endian byte order mark.
  std::string file = "\xFF\xFE";
  // Each UTF-16 code unit is written low byte first, so U+00C5 becomes the bytes C5 00.
  for (char16_t u : text) file += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  WriteFile(home / "cwd/BRASTELO.INI", file);
  RunIdle();
  auto log = Log();
  EXPECT_TRUE(Has(log, "INIFIL: " + home / Native("cwd/BRASTELO.INI"))) << "debug from the file";
  EXPECT_TRUE(Has(log, "Oppdaterer " + home / Native("cwd/BRASTELO.INI")));
  const std::string saved = ReadFile(home / "cwd/BRASTELO.INI");
  // The saved file is longer than the written one because the run adds its folder keys.
  ASSERT_GT(saved.size(), file.size());
  EXPECT_EQ(saved.substr(0, 2), "\xFF\xFE");
  // Each line in UTF-16LE: every other byte of an ASCII line is 0.
  auto wide = [](const std::string& ascii) {
    std::string out;
    for (char c : ascii) out += {c, '\0'};
    return out;
  };
  // The user's three lines exactly as they were written, the non-ASCII letter included.
  const std::string first = wide("[STANDARD]\r\nProgramDebug=1\r\nNavn=") + "\xC5\0"s + wide("se\r\n");
  // Offset 2 is directly after the byte order mark, so nothing was put in front of the user's
  // lines.
  EXPECT_EQ(saved.find(first), 2u)
      << "what the user wrote comes first, unchanged";
  // The keys the run adds are written in UTF-16LE too.
  EXPECT_NE(saved.find(wide("etc_folder=")), std::string::npos);
}

// The packaged example, remarks and all, comes out of a run as it went in, with the keys the
// run adds at the end of their section.
TEST_F(StartupRun, ThePackagedExampleKeepsEveryLineOfIt) {
  // Read from the packaging folder one level above the tests' source folder, which the build gives
  // as TESTS_SOURCE_DIR.
  const std::string example =
      ReadFile(std::string(TESTS_SOURCE_DIR) + "/../packaging/BRASTELO.INI");
  // Makes sure the example really has remark lines; without them the test would show nothing about
  // keeping remarks.
  ASSERT_NE(example.find("\n; "), std::string::npos) << "the example and its remarks";
  WriteFile(home / "cwd/BRASTELO.INI", example);
  RunIdle();
  // Splits at "\n" and keeps each terminator, so a line that loses or gains "\r" counts as
  // changed.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t end = text.find('\n', pos);
      end = end == std::string::npos ? text.size() : end + 1;
      out.push_back(text.substr(pos, end - pos));
      pos = end;
    }
    return out;
  };
  const auto before = lines(example), after = lines(ReadFile(home / "cwd/BRASTELO.INI"));
  std::size_t kept = 0, first_added = after.size(), last_added = 0;
  // The example's lines must appear in the saved file in their order, as a subsequence. Every
  // other line must be an added folder key, and first_added and last_added record where those
  // lines lie.
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (kept < before.size() && after[i] == before[kept]) {
      ++kept;
      continue;
    }
    // A key with no ";", "=", "[" or line break, ending in "_folder=" and followed by a non-empty
    // value; remarks and section headers never match it.
    static const std::regex folder_key(R"([^;=\[\r\n]+_folder=[^\r\n]+\r?\n)");
    EXPECT_TRUE(std::regex_match(after[i], folder_key)) << "line " << i << ": " << after[i];
    first_added = std::min(first_added, i);
    last_added = i;
  }
  // When a line is missing, kept stops at it, so before[kept] is the first line that was lost.
  EXPECT_EQ(kept, before.size()) << "a line of the example is gone: " << before[kept];
  ASSERT_LT(first_added, after.size()) << "the run adds the folders it made";
  // If the run added lines at indexes 20 to 23, last_added - first_added + 1 is 4. That equals the
  // growth in line count only when nothing else was inserted between them.
  EXPECT_EQ(last_added - first_added + 1, after.size() - before.size()) << "added in one block";
  // At the end of the section of folders, after its remarks.
  EXPECT_EQ(after[first_added - 1].rfind(";log_folder=", 0), 0u) << after[first_added - 1];
}

#ifndef _WIN32  // Windows finds every name whatever its case; Linux links and owners
// The current folder's settings file is found whatever the case of its name; the exact name
// wins, and among others the first in byte order.
TEST_F(StartupRun, TheSettingsFileInTheCurrentFolderIsFoundWhateverItsCase) {
  // In the second case the exact name wins. In the third, "Brastelo.ini" comes before
  // "brastelo.INI" because "B" is 0x42 and "b" is 0x62.
  struct Case {
    std::vector<std::string> files;
    std::string used;
  } cases[] = {
      {{"brastelo.ini"}, "brastelo.ini"},
      {{"Brastelo.Ini", "BRASTELO.INI", "brastelo.ini"}, "BRASTELO.INI"},
      {{"brastelo.INI", "Brastelo.ini"}, "Brastelo.ini"},
  };
  for (const auto& c : cases) {
    // The working folder is made afresh, so files from an earlier case take no part.
    RemoveTree(home / "cwd");
    MakeDirs(home / "cwd");
    for (const auto& name : c.files)
      WriteFile(home / "cwd" + kSep + name, "[STANDARD]\r\nProgramDebug=1\r\n");
    RemoveTree(LogFile());
    RunIdle();
    const std::string used = home / "cwd" + kSep + c.used;
    EXPECT_TRUE(Has(Log(), "INIFIL: " + used)) << c.used;
    // The file that was used is the one the run saves into.
    EXPECT_NE(ReadFile(used).find("etc_folder="), std::string::npos) << c.used;
    for (const auto& name : c.files) {
      if (name != c.used) {
        // The names that were not used stay as they were written.
        EXPECT_EQ(ReadFile(home / "cwd" + kSep + name), "[STANDARD]\r\nProgramDebug=1\r\n")
            << name;
      }
    }
    // No file with the exact name is made beside the one that was used.
    if (c.used != "BRASTELO.INI") {
      EXPECT_FALSE(Exists(home / "cwd/BRASTELO.INI")) << c.used;
    }
  }
}

// The read-only test looks where the save would write: through the link.
TEST_F(StartupRun, ALinkToAReadOnlySettingsFileIsReadOnly) {
  const std::string content = "[STANDARD]\r\nProgramDebug=1\r\n";
  WriteFile(home / "real.ini", content);
  chmod((home / "real.ini").c_str(), 0444);
  // cwd/BRASTELO.INI becomes a link to a read-only file owned by the user.
  ASSERT_EQ(symlink((home / "real.ini").c_str(), (home / "cwd/BRASTELO.INI").c_str()), 0);
  RunIdle();
  // The link's target stays as it was written.
  EXPECT_EQ(ReadFile(home / "real.ini"), content);
  auto log = Log();
  ASSERT_GE(log.size(), 2u);
  // The warning names the link's path, not the path of its target.
  EXPECT_EQ(log[log.size() - 2], "ADVARSEL: " + home / "cwd/BRASTELO.INI" +
                                     " er skrivebeskyttet og vil ikke bli lagret.");
  // No update line is written, since nothing was saved.
  EXPECT_FALSE(Has(log, "Oppdaterer " + home / "cwd/BRASTELO.INI"));
}

// Only a file the user could write in place is replaced; a folder open to all does not make
// another user's file the user's to rewrite.
TEST_F(StartupRun, AnotherUsersSettingsFileIsReadOnlyToAUserWhoMayNotWriteIt) {
  // Skips, giving the reason, when the test cannot run as kNobody.
  if (auto why = WhyNotAsUser(kNobody, kNobody); !why.empty()) GTEST_SKIP() << why;
  const std::string content = "[STANDARD]\r\nProgramDebug=1\r\n";
  WriteFile(home / "cwd/BRASTELO.INI", content);
  // The file belongs to the user running the tests, and others may only read it. Anyone may write
  // the folder it is in, since that folder is 0777.
  chmod((home / "cwd/BRASTELO.INI").c_str(), 0644);
  chmod(home.path().c_str(), 0755);
  chmod((home / "cwd").c_str(), 0777);
  // appdata belongs to kNobody, so the run can make its tree and its log there.
  MakeDirs(home / "appdata");
  ASSERT_EQ(chown((home / "appdata").c_str(), kNobody, kNobody), 0);
  Run({home / "cwd/missing"}, kNobody);
  EXPECT_EQ(ReadFile(home / "cwd/BRASTELO.INI"), content);
  auto log = Log();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "ADVARSEL: " + home / "cwd/BRASTELO.INI" +
                                     " er skrivebeskyttet og vil ikke bli lagret.");
}

// A settings file in a folder open to all may have been put there by anyone: it is used only
// when it is the user's (or root's) own and nobody else may change it.
TEST_F(StartupRun, ASettingsFilePlantedInASharedFolderIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files as another user";
  const uid_t nobody = kNobody;
  const std::string shared = home / "shared", victim = home / "victim";
  // shared is open to all and carries the sticky bit.
  MakeDirs(shared + "/TMP");
  chmod(shared.c_str(), 01777);
  chmod(home.path().c_str(), 0755);
  // victim is private, and its file must survive every case.
  MakeDirs(victim + "/sub");
  chmod(victim.c_str(), 0700);
  const std::string kept = "not the planter's to delete\n";
  WriteFile(victim + "/sub/f", kept);
  // If this file were used, tmp_folder would lead from shared/TMP up two levels and into victim.
  // The path still contains "TMP", so the sweep would empty victim.
  const std::string planted = "[FOLDERS]\r\ntmp_folder=" + shared + "/TMP/../../victim/\r\n";
  const std::string ini = shared + "/BRASTELO.INI";
  // A root-owned copy, for the case where a link owned by another user points at it.
  WriteFile(home / "root-owned.ini", planted);

  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* why;
  } cases[] = {
      {"another user's file",
       [&] {
         WriteFile(ini, planted);
         // Ownership passes to kNobody after the file is written.
         chown(ini.c_str(), nobody, nobody);
       },
       "den eies av en annen bruker"},
      {"root's file that others may write",
       [&] {
         WriteFile(ini, planted);
         // Root owns this file, since the test runs as root, but anyone may write it.
         chmod(ini.c_str(), 0666);
       },
       "andre enn eieren kan skrive i den"},
      {"another user's link to root's file",
       [&] {
         symlink((home / "root-owned.ini").c_str(), ini.c_str());
         // lchown changes the owner of the link itself, not of its target.
         lchown(ini.c_str(), nobody, nobody);
       },
       "den n\xc3\xa5s gjennom en lenke som eies av en annen bruker"},
      {"a FIFO", [&] { mkfifo(ini.c_str(), 0644); }, "den er ingen vanlig fil"},
      {"a link to /dev/zero", [&] { symlink("/dev/zero", ini.c_str()); },
       "den er ingen vanlig fil"},
  };
  for (const auto& c : cases) {
    // Removes what the previous case planted; on the first case there is nothing to remove.
    unlink(ini.c_str());
    c.plant();
    ProcessOptions o;
    // The run starts in shared, so the planted entry is the settings file in its current folder.
    o.cwd = shared;
    o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"TEMP", home / "temp"},
             {"QT_QPA_PLATFORM", "offscreen"}};
    o.env.merge(registry->Env());
    o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "WINDIR"};
    // A time limit on the run, so a read that waits on the FIFO fails the test instead of hanging
    // it.
    o.timeout_seconds = 30;
    ProcessResult r = RunCleaner({}, o);
    EXPECT_FALSE(r.timed_out) << c.what;
    EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    EXPECT_EQ(ReadFile(victim + "/sub/f"), kept) << c.what;
    // The reason in the warning differs from case to case, and the warning must reach both stderr
    // and the log.
    const std::string warning = "ADVARSEL: Innstillingsfilen " + ini +
                                " i gjeldende mappe brukes ikke: " + c.why + ".";
    EXPECT_NE(r.err.find(warning), std::string::npos) << c.what << ": " << r.err;
    EXPECT_TRUE(Has(Log(), warning)) << c.what;
    // The maker folder's file is the one used, and the planted one is left as it was.
    EXPECT_NE(Ini().find("etc_folder=" + maker + "etc/\r\n"), std::string::npos) << c.what;
    struct stat st;
    // lstat examines the planted entry itself. Only a regular file is read back, because reading
    // the FIFO would wait and lstat does not report the links as regular files.
    ASSERT_EQ(lstat(ini.c_str(), &st), 0) << c.what;
    if (S_ISREG(st.st_mode)) {
      EXPECT_EQ(ReadFile(ini), planted) << c.what;
    }
  }
}
#endif

#ifndef _WIN32
// A log folder others may write, and in it a link another user planted under the log's name.
TEST_F(StartupRun, TheLogIsNotWrittenThroughALinkAnotherUserPlanted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
  // The first run makes the log folder.
  RunIdle();
  const std::string log_folder = maker + "log";
  // The log folder becomes writable by anyone, with the sticky bit set.
  ASSERT_EQ(chmod(log_folder.c_str(), 01777), 0);
  const std::string passwd = home / "passwd";
  const std::string content = "root:x:0:0:root:/root:/bin/bash\nnobody:x:65534:65534::/:\n";
  WriteFile(passwd, content);
  unlink(LogFile().c_str());
  ASSERT_EQ(symlink(passwd.c_str(), LogFile().c_str()), 0);
  // The link is given to kNobody, so the log's name now belongs to another user.
  ASSERT_EQ(lchown(LogFile().c_str(), kNobody, kNobody), 0);
  MakeDirs(home / "work");
  WriteFile(home / "work/f", "x");
  // Runs as the test's own user, with a work folder to empty.
  auto r = Run({home / "work"});
  // The link's target stays as it was written.
  EXPECT_EQ(ReadFile(passwd), content);
  EXPECT_FALSE(Exists(home / "work/f")) << "the work went on";
  // Opening the log fails and the failure is reported on stderr, yet the run goes on.
  EXPECT_NE(r.err.find("Feil under \xc3\xa5pning av " + LogFile()), std::string::npos) << r.err;
}

TEST_F(StartupRun, ASweptFolderThatIsNotThereLogsNothing) {
  RunIdle();
  // Emptied so only this run's lines are checked.
  WriteFile(LogFile(), "");
  ProcessOptions o;
  o.cwd = home / "cwd";
  // TEMP names a folder that does not exist.
  o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()},
           {"TEMP", home / "no-such-TEMP"}, {"QT_QPA_PLATFORM", "offscreen"}};
  o.env.merge(registry->Env());
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "WINDIR"};
  EXPECT_EQ(RunCleaner({}, o).exit_code, 0);
  // No line in the log may name the missing folder.
  for (const std::string& line : Log())
    EXPECT_EQ(line.find("no-such-TEMP"), std::string::npos) << line;
}
#endif

TEST_F(StartupRun, ClearingTheLogAtStartKeepsTheNewLines) {
  RunIdle();
  // An old line that the clearing must remove.
  WriteFile(LogFile(), "gammel linje\r\n");
  WriteFile(IniFile(), "[STANDARD]\r\nClearLogFileOnStartup=1\r\nProgramDebug=1\r\n");
  RunIdle();
  auto log = Log();
  ASSERT_FALSE(log.empty());
  // The clearing notice is the first line, so it is written after the old content is gone.
  EXPECT_EQ(log[0], "LOGGFIL TØMT (TextFile.ClearLog).");
  EXPECT_FALSE(Has(log, "gammel linje"));
}

TEST_F(StartupRun, ALogThatCannotBeClearedDoesNotStopTheProgram) {
  RunIdle();
  RemoveTree(LogFile());
  // A folder stands where the log file should be.
  MakeDirs(LogFile());  // a folder where the log file should be
  WriteFile(IniFile(), "[STANDARD]\r\nClearLogFileOnStartup=1\r\nProgramDebug=1\r\n");
  MakeDirs(home / "work");
  WriteFile(home / Native("work/f"), "x");
  auto r = Run({home / "work"});
  // Clearing the log fails, and the failure is reported on stderr.
  EXPECT_NE(r.err.find("Feil under oppretting av ny fil: " + LogFile()),
            std::string::npos)
      << r.err;
  // The work folder was still emptied.
  EXPECT_FALSE(Exists(home / Native("work/f"))) << "the work went on";
}

TEST_F(StartupRun, TheSweepEmptiesTheFourTemporaryFolders) {
  const std::string spool = home / Native("spool/PRINTERS");
  // The maker's tmp folder, TEMP, the temp folder under WINDIR, and the spool folder named in the
  // registry.
  const std::string folders[] = {maker + "tmp", home / "temp", home / Native("windows/temp"), spool};
  for (const std::string& dir : folders) {
    MakeDirs(dir + Native("/sub"));
    WriteFile(dir + Native("/sub/f"), "x");
    WriteFile(dir + Native("/g"), "x");
  }
  // The spool folder is found through this registry value.
  registry->Write({{"System\\CurrentControlSet\\Control\\Print\\Printers",
                    {Sz("DefaultSpoolDirectory", spool)}}});
  // A run with no arguments sweeps all four folders.
  Run({});
  auto log = Log();
  for (const std::string& dir : folders) {
    // Each folder itself stays while its files and subfolders go, and the log names it with a
    // trailing separator.
    EXPECT_TRUE(Exists(dir)) << dir;
    EXPECT_FALSE(Exists(dir + Native("/g"))) << dir;
    EXPECT_FALSE(Exists(dir + Native("/sub"))) << dir;
    EXPECT_TRUE(Has(log, "Sletter mappen " + dir + kSep)) << dir;
  }
}

TEST_F(StartupRun, TheSweepSkipsFoldersThatDoNotNameThemselvesTemporary) {
  // "tmp" configured to a folder without TMP in its path, TEMP to one without TEMP: the
  // folders live beside the test, not under the system's temporary folder.
  TempDir local(".");
  // Skips when the test folder's own path already contains TMP or TEMP in any case, since its
  // folders would then name themselves temporary.
  for (const char* word : {"TMP", "TEMP"}) {
    std::string upper = local.path();
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    if (upper.find(word) != std::string::npos) GTEST_SKIP() << "the build folder names " << word;
  }
  RunIdle();
  MakeDirs(local / "work");
  MakeDirs(local / "scratch");
  WriteFile(local / Native("work/keep"), "x");
  WriteFile(local / Native("scratch/keep"), "x");
  // tmp_folder points at work, whose path contains no TMP.
  WriteFile(IniFile(), "[FOLDERS]\r\ntmp_folder=" + local / "work" + "\r\n");
  WriteFile(LogFile(), "");
  ProcessOptions o;
  o.cwd = home / "cwd";
  // TEMP points at scratch, whose path contains no TEMP.
  o.env = {{"APPDATA", home / "appdata"}, {"HOME", home.path()}, {"TEMP", local / "scratch"},
           {"QT_QPA_PLATFORM", "offscreen"}};
  o.env.merge(registry->Env());
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "WINDIR"};
  EXPECT_EQ(RunCleaner({"a", "b", "c"}, o).exit_code, 0);
  EXPECT_TRUE(Exists(local / Native("work/keep")));
  EXPECT_TRUE(Exists(local / Native("scratch/keep")));
  // The log stays empty: no folder was emptied or named.
  EXPECT_TRUE(Log().empty());
}

}  // namespace
