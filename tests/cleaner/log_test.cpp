/*
 * Checks the log writer and its error handling: each test points the global LogFileName at a fresh
 * temporary folder, zeroes the global ErrorCount and WarningCount, and routes every message box
 * into a vector, so a failed open or close can be checked as text instead of shown. Messages()
 * reads the log back, splits it on CRLF and strips each line's stamp, so tests compare bare
 * messages. Several tests reassign LogFileName mid-test; SetUp sets it again before the next test
 * and TearDown clears it.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <ctime>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/textfil.h"
#include "platform/clock.h"
#include "tests/support/tempdir.h"
#include "ui/message_box.h"

using testing_support::ReadFile;
using testing_support::TempDir;

namespace {

// The tests run in the C locale: a stamp is "MM/DD/YY HH:MM:SS".
const std::regex kStamp(R"(^\d\d/\d\d/\d\d( \d\d:\d\d:\d\d)? )");

// Removes the stamp and its blank, so "12/13/04 09:05:31 etter" gives "etter"; a line without a
// stamp comes back behind "?" so that it can never match an expected message.
std::string StripStamp(const std::string& line) {
  std::smatch m;
  if (!std::regex_search(line, m, kStamp)) return "?" + line;
  return line.substr(m.length(0));
}

struct Box {
  std::string text, caption;
};

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The boxes are captured in order, since several tests check that the open or create box comes
    // before the close box.
    ui::SetMessageSink([this](const std::string& t, const std::string& c) { boxes.push_back({t, c}); });
    LogFileName = dir / "cleaner.log";
    ErrorCount = 0;
    WarningCount = 0;
  }
  void TearDown() override {
    // The sink captures this, so it must be detached before the fixture is destroyed.
    ui::SetMessageSink(nullptr);
    LogFileName.clear();
  }

  // The messages of the log, each line's stamp and blank taken off.
  std::vector<std::string> Messages() {
    std::vector<std::string> out;
    std::string text = ReadFile(LogFileName);
    std::size_t pos = 0;
    while (pos < text.size()) {
      std::size_t end = text.find("\r\n", pos);
      if (end == std::string::npos) end = text.size();
      out.push_back(StripStamp(text.substr(pos, end - pos)));
      // A final CRLF moves pos past the end, so no empty last message appears; text without a
      // final CRLF still yields its last line.
      pos = end + 2;
    }
    return out;
  }

  TempDir dir;
  std::vector<Box> boxes;
};

// Only an uppercase prefix at the very start, followed directly by a colon, counts: a leading
// blank, lower case or a missing colon counts as neither error nor warning.
TEST_F(LogTest, CountsErrorAndWarningPrefixesExactly) {
  struct Case {
    const char* message;
    int errors, warnings;
  } cases[] = {
      {"FEIL: [mkdirsafe:17] kan ikke opprette mappen x", 1, 0},
      {"ERROR:x", 1, 0},
      {"ERROR x", 0, 0},
      {"FEIL under sletting av filen x", 0, 0},
      {"feil: x", 0, 0},
      {" FEIL: x", 0, 0},
      {"ADVARSEL: x", 0, 1},
      {"WARNING:x", 0, 1},
      {"warning: x", 0, 0},
      {"", 0, 0},
      {"XML: -3 ", 0, 0},
  };
  for (const auto& c : cases) {
    // Each row is measured against the counters just before it, so rows do not depend on each
    // other.
    int errors = ErrorCount, warnings = WarningCount;
    LogLine(c.message);
    EXPECT_EQ(ErrorCount - errors, c.errors) << c.message;
    EXPECT_EQ(WarningCount - warnings, c.warnings) << c.message;
  }
  EXPECT_TRUE(boxes.empty());
}

TEST_F(LogTest, EachLineIsStampBlankMessageCrLf) {
  LogLine("Sletter mappen /t/");
  LogLine("");
  LogLine("to\nlinjer");
  std::string text = ReadFile(LogFileName);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"((\d\d/\d\d/\d\d \d\d:\d\d:\d\d Sletter mappen /t/\r\n))"
                                                R"((\d\d/\d\d/\d\d \d\d:\d\d:\d\d \r\n))"
                                                R"((\d\d/\d\d/\d\d \d\d:\d\d:\d\d to\nlinjer\r\n))")))
      << text;
}

// The log's folder does not exist, so the open fails; the create box names the path and the error
// number after two blanks, the close box follows, and the line is still counted.
TEST_F(LogTest, MissingFolderShowsCreateAndCloseBoxesAndStillCounts) {
  LogFileName = dir / "no/such/cleaner.log";
  LogLine("FEIL: tapt");
  ASSERT_EQ(boxes.size(), 2u);
#ifdef _WIN32
  const char* kNotFound = "  (3)";  // the folder of the path is missing
#else
  const char* kNotFound = "  (2)";
#endif
  EXPECT_EQ(boxes[0].text, "Feil under oppretting av ny fil: " + LogFileName + kNotFound);
  EXPECT_EQ(boxes[0].caption, "FEIL");
  EXPECT_EQ(boxes[1].text, "Feil under lukking av fil");
  EXPECT_EQ(boxes[1].caption, "FEIL");
  EXPECT_EQ(ErrorCount, 1);
}

TEST_F(LogTest, AppendLineReturnsTheCloseCode) {
  EXPECT_EQ(AppendLine(LogFileName, "a"), 0);
  EXPECT_EQ(AppendLine(LogFileName, "b"), 0);
  EXPECT_EQ(ReadFile(LogFileName), "a\r\nb\r\n");
  // A file whose folder is missing gives 103 here, not the open's error number.
  EXPECT_EQ(AppendLine(dir / "missing/x.log", "c"), 103);
}

TEST_F(LogTest, OpenAppendOfAFileThatCannotBeWrittenShowsTheOpenBox) {
  const std::string target = "/sys/kernel/notes";  // exists, and refuses writers even for root
  // An empty read means the file is absent on this machine, so the test is skipped.
  if (ReadFile(target).empty()) GTEST_SKIP() << "no " << target;
  TextFile f;
  int code = OpenAppend(f, target);
  ASSERT_NE(code, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Feil under åpning av " + target + "  (" + std::to_string(code) + ")");
  // Closing a file that never opened still reports 103.
  EXPECT_EQ(CloseText(f), 103);
}

#ifndef _WIN32
// A log path that names a FIFO or a device: refused at once with the open box, never waited
// on and never written to. A blocked open would be cut short by the alarm, with EINTR.
TEST_F(LogTest, ALogThatIsNoRegularFileIsRefusedWithoutWaiting) {
  struct sigaction wake {}, old_action{};
  wake.sa_handler = [](int) {};
  // The handler does nothing, and without SA_RESTART a blocked open returns EINTR instead of being
  // restarted, so a hang becomes a failure within five seconds.
  ASSERT_EQ(sigaction(SIGALRM, &wake, &old_action), 0);
  const std::string fifo = dir / "fifo.log", device = dir / "device.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // A device reached through a symbolic link must be refused as well.
  ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
  struct Case {
    std::string path;
    bool reader;
  } cases[] = {{fifo, false}, {fifo, true}, {device, false}};
  for (const Case& c : cases) {
    LogFileName = c.path;
    boxes.clear();
    // With a reader present, a plain write open of the FIFO would succeed, so this case shows that
    // the refusal does not depend on the FIFO having no reader.
    int reader = c.reader ? open(c.path.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    alarm(5);
    LogLine("FEIL: tapt");
    alarm(0);
    ASSERT_EQ(boxes.size(), 2u) << c.path;
    EXPECT_EQ(boxes[0].text, "Feil under åpning av " + c.path + "  (" + std::to_string(ENXIO) + ")");
    EXPECT_EQ(boxes[1].text, "Feil under lukking av fil");
    if (reader >= 0) {
      char buf[64];
      EXPECT_LE(read(reader, buf, sizeof buf), 0) << "a line went into the FIFO";
      close(reader);
    }
  }
  // One error is counted for each of the three cases, even though nothing was written.
  EXPECT_EQ(ErrorCount, 3);
  LogFileName = fifo;
  boxes.clear();
  alarm(5);
  EXPECT_THROW(ClearLog(), EInOutError);
  alarm(0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Feil under oppretting av ny fil: " + fifo + "  (" + std::to_string(ENXIO) + ")");
  sigaction(SIGALRM, &old_action, nullptr);
}
#endif

TEST_F(LogTest, ClearLogLeavesOneLineAndResetsOnlyErrors) {
  LogLine("FEIL: en");
  LogLine("ADVARSEL: to");
  ClearLog();
  // ClearLog leaves only its marker line and zeroes ErrorCount, while WarningCount stays at 1.
  EXPECT_EQ(Messages(), std::vector<std::string>{"LOGGFIL TØMT (TextFile.ClearLog)."});
  EXPECT_EQ(ErrorCount, 0);
  EXPECT_EQ(WarningCount, 1);
}

TEST_F(LogTest, ClearLogThatCannotCreateRaisesAndKeepsTheCount) {
  LogLine("FEIL: en");
  LogFileName = dir / "no/such/cleaner.log";
  try {
    ClearLog();
    FAIL() << "no error raised";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.code, 103);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text.rfind("Feil under oppretting av ny fil: ", 0), 0u);
  // The failed create throws before the error count is reset, so the earlier error still counts.
  EXPECT_EQ(ErrorCount, 1);
}

TEST_F(LogTest, LinesBeforeTheNameIsKnownAreHeldAndWrittenInOrder) {
  std::string name = LogFileName;
  LogFileName.clear();
  // While the name is empty, lines are held: no box appears, yet the error is counted at once.
  LogLine("Oppretter mappen a med undermapper");
  LogLine("FEIL: [mkdirsafe:17] kan ikke opprette mappen a/etc");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(ErrorCount, 1);
  LogFileName = name;
  FlushHeldLogLines();
  LogLine("etter");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Oppretter mappen a med undermapper",
                                                  "FEIL: [mkdirsafe:17] kan ikke opprette mappen a/etc",
                                                  "etter"}));
}

TEST(TimeStamp, DateAloneAtMidnight) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from zero, so these fields give December 13, 2004, shown
  // as 12/13/04.
  t.tm_year = 104;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 31;
  std::string with_time = platform::FormatTimeStamp(t);  // the C locale of the tests
  EXPECT_EQ(with_time, "12/13/04 09:05:31");
  // The time is dropped only when hour, minute and second are all zero; a single second brings it
  // back.
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  EXPECT_EQ(platform::FormatTimeStamp(t), "12/13/04");
  t.tm_sec = 1;
  EXPECT_EQ(platform::FormatTimeStamp(t), "12/13/04 00:00:01");
}

}  // namespace
