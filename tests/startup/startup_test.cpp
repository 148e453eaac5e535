/*
 * Runs start-up code inside the test process: reading the common options from the command line,
 * finding the program user, and the XML trace. These share process-wide state, namely the command
 * line, the environment, UserOverride, LogFileName, DebugMode and XmlTraceProc. Each test
 * therefore sets what it reads and resets the globals it changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/startup.h"
#include "common/textfil.h"
#include "platform/env.h"
#include "tests/support/tempdir.h"
#include "xmldata/xmldata.h"

namespace {

// Options are case-sensitive, so "--DEBUG" does nothing, and "-install" also turns on debug. A
// value is examined as an option too, so "--user --debug" sets both. The last "--user" wins, "-ip"
// keeps its first 15 characters and "--user" its first 63, so 70 become 63.
TEST(CommonOptions, AreReadFromEveryPositionAndValuesAreExaminedToo) {
  struct Case {
    std::vector<std::string> args;
    bool debug, install;
    std::string ip, user;
  } cases[] = {
      {{}, false, false, "", ""},
      {{"--debug"}, true, false, "", ""},
      {{"--DEBUG"}, false, false, "", ""},
      {{"/some/folder", "-install"}, true, true, "", ""},
      {{"-ip", "12345678901234567890"}, false, false, "123456789012345", ""},
      {{"--user", "--debug"}, true, false, "", "--debug"},
      {{"--user"}, false, false, "", ""},
      {{"--user", "a", "--user", "b"}, false, false, "", "b"},
      {{"--caption", "-ip", "10.0.0.1"}, false, false, "10.0.0.1", ""},
      {{"--user", std::string(70, 'u')}, false, false, "", std::string(63, 'u')},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{"cleaner"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    platform::SetCommandLine(argv);
    CommonOptions o = ReadCommonOptions();
    std::string where = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(o.debug, c.debug) << where;
    EXPECT_EQ(o.install, c.install) << where;
    EXPECT_EQ(o.ip, c.ip) << where;
    EXPECT_EQ(o.user, c.user) << where;
  }
}

// With no USERNAME, an empty USER and a registry file that does not exist, the fallback name
// BRUKER is returned and cached. Setting USERNAME afterwards changes nothing.
TEST(GetProgramUser, TheFirstNameFoundIsKeptAndShownInUpperCase) {
  // One process, one cache: the whole rule in one sequence.
  unsetenv("USERNAME");
  setenv("USER", "", 1);
  setenv("BRASTELO_REGISTRY", "/nonexistent.reg", 1);
  UserOverride.clear();
  EXPECT_EQ(GetProgramUser(), "BRUKER");
  setenv("USERNAME", "kari", 1);
  EXPECT_EQ(GetProgramUser(), "BRUKER") << "the cache keeps the first name";
}

TEST(XmlTrace, WritesOnlyInDebugModeAndOnlyWhileItIsTheSlot) {
  testing_support::TempDir dir;
  LogFileName = dir / "x.log";
  XmlDataStartup();
  DebugMode = false;
  XmlTraceProc(-3, "");
  EXPECT_EQ(testing_support::ReadFile(LogFileName), "");
  DebugMode = true;
  XmlTraceProc(-3, "");
  // The text is cut to 255 characters, so 300 "x" come out as 255.
  XmlTraceProc(7, std::string(300, 'x'));
  std::string log = testing_support::ReadFile(LogFileName);
  EXPECT_NE(log.find(" XML: -3 \r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" XML: 7 " + std::string(255, 'x') + "\r\n"), std::string::npos);
  // Once XmlTraceProc is a no-op, XmlTraceHook writes nothing, so the hook goes through whatever
  // XmlTraceProc holds.
  XmlTraceProc = [](std::int32_t, std::string) {};
  XmlTraceHook(1, "stille");
  EXPECT_EQ(testing_support::ReadFile(LogFileName), log);
  DebugMode = false;
  LogFileName.clear();
}

}  // namespace
