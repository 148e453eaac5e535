// The folder walk and the log on Windows itself: attributes, reparse points, the ANSI text.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <string>
#include <vector>

#include "cleaner/emptyfolder.h"
#include "common/textfil.h"
#include "platform/file.h"
#include "platform/win32/entry_attr.h"
#include "tests/support/app.h"
#include "tests/support/deep.h"
#include "tests/support/tempdir.h"
#include "tests/support/walk_fixture.h"
#include "ui/message_box.h"

using namespace testing_support;

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A junction (mount-point reparse point) at `link` to the folder `target`; false where the
// file system refuses to make one.
bool MakeJunction(const std::string& link, const std::string& target) {
  // The link begins as an ordinary empty folder and only becomes a junction once the reparse data
  // is set on it; an existing `link` makes this fail at once.
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  // Each byte of `target` becomes the wide character of the same value, which leaves ASCII paths
  // as they are.
  std::wstring t(target.begin(), target.end());
  std::wstring substitute = L"\\??\\" + t, print = t;
  // 16 KiB is the largest reparse buffer, and zero-filling it supplies the terminator after each
  // name.
  std::vector<char> buf(16 * 1024, 0);
  // The mount-point reparse layout: tag, data length, reserved word, then byte offsets and lengths
  // of the two names, counted from the start of the name array.
  struct Header {
    DWORD tag;
    WORD data_length, reserved;
    WORD sub_offset, sub_length, print_offset, print_length;
  };
  auto* h = reinterpret_cast<Header*>(buf.data());
  auto* names = reinterpret_cast<wchar_t*>(buf.data() + sizeof(Header));
  h->tag = IO_REPARSE_TAG_MOUNT_POINT;
  h->sub_offset = 0;
  h->sub_length = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  h->print_offset = static_cast<WORD>(h->sub_length + sizeof(wchar_t));
  h->print_length = static_cast<WORD>(print.size() * sizeof(wchar_t));
  substitute.copy(names, substitute.size());
  print.copy(names + substitute.size() + 1, print.size());
  // Counts everything after the 8-byte tag, length and reserved fields: the four offset and length
  // words, both names and the last terminator; for C:\x that is 8 + 18 + 8 + 2 = 36, and 44 bytes
  // are sent.
  h->data_length = static_cast<WORD>(8 + h->print_offset + h->print_length + sizeof(wchar_t));
  // Backup semantics is what allows a handle to a folder; the reparse flag opens the folder itself
  // rather than anything behind it.
  HANDLE dir = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  DWORD out = 0;
  BOOL ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buf.data(), h->data_length + 8,
                            nullptr, 0, &out, nullptr);
  CloseHandle(dir);
  DWORD a = GetFileAttributesA(link.c_str());
  // Success is judged by the attribute bit as well as the ioctl result; on failure the empty
  // folder is removed so the test's folder stays as it was.
  if (!ok || a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    RemoveDirectoryA(link.c_str());
    return false;
  }
  return true;
}

class WindowsWalk : public WalkFixture {
 protected:
  std::string Log() { return ReadFile(LogFileName); }
};

// Every attribute is set both at the top and inside S, so the zero count also covers entries below
// the first level.
TEST_F(WindowsWalk, ReadOnlyHiddenAndSystemFilesAreDeleted) {
  struct Case {
    const char* name;
    DWORD attr;
  } cases[] = {{"lese", FILE_ATTRIBUTE_READONLY},
               {"skjult", FILE_ATTRIBUTE_HIDDEN},
               {"system", FILE_ATTRIBUTE_SYSTEM},
               {"alle", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM}};
  MakeDirs(work / "S");
  for (const auto& c : cases) {
    for (std::string folder : {work.path(), work / "S"}) {
      std::string path = folder + "\\" + c.name;
      WriteFile(path, "x");
      ASSERT_TRUE(SetFileAttributesA(path.c_str(), c.attr)) << path;
    }
  }
  Empty();
  EXPECT_EQ(CountEntries(work.path()), 0);
  std::string log = Log();
  for (const auto& c : cases) EXPECT_TRUE(Has(log, " Sletter " + top + c.name + "\r\n")) << c.name;
  EXPECT_FALSE(Has(log, "FEIL")) << log;
}

TEST_F(WindowsWalk, AReadOnlyFolderIsEmptiedAndItsAttributesLeftAlone) {
  MakeDirs(work / "R");
  WriteFile(work / "R\\f", "x");
  ASSERT_TRUE(SetFileAttributesA((work / "R").c_str(), FILE_ATTRIBUTE_READONLY));
  Empty();
  std::string log = Log();
  EXPECT_TRUE(Has(log, " Sletter " + top + "R\\f\r\n")) << log;
  EXPECT_FALSE(Exists(work / "R\\f"));
  // Where the system refuses to remove a read-only folder, the failure is logged.
  bool failed = Has(log, " FEIL under sletting av mappen " + top + "R\\\r\n");
  // Either outcome is accepted, but the folder must remain exactly when the failure line was
  // logged.
  EXPECT_EQ(Exists(work / "R"), failed) << log;
  if (failed) {
    DWORD a = GetFileAttributesA((work / "R").c_str());
    EXPECT_TRUE(a & FILE_ATTRIBUTE_READONLY);
  }
}

// The canaries outside must survive, and the link must be logged as a single entry, never with the
// folder form "Sletter mappen".
TEST_F(WindowsWalk, AJunctionToAnOutsideFolderIsRemovedAsALink) {
  WriteFile(outside / "canary", "alive");
  MakeDirs(outside / "inner");
  WriteFile(outside / "inner\\canary", "alive");
  if (!MakeJunction(work / "to_folder", outside.path()))
    GTEST_SKIP() << "this file system makes no junctions (see the attribute-bit cases)";
  Empty();
  EXPECT_EQ(ReadFile(outside / "canary"), "alive");
  EXPECT_EQ(ReadFile(outside / "inner\\canary"), "alive");
  EXPECT_FALSE(Exists(work / "to_folder"));
  std::string log = Log();
  EXPECT_TRUE(Has(log, " Sletter " + top + "to_folder\r\n")) << log;
  EXPECT_FALSE(Has(log, "Sletter mappen " + top + "to_folder\\")) << log;
}

// The reparse bit makes a folder link only together with the directory bit, whatever other bits
// are set; without the directory bit it is treated as a file.
TEST(ReparseDecision, AFolderThatIsAReparsePointIsNeverEnteredAsAFolder) {
  struct Case {
    std::uint32_t win;
    std::uint32_t attr;
    bool folder_link;
  } cases[] = {
      {FILE_ATTRIBUTE_DIRECTORY, 16, false},
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, 0, true},  // junction, symlinkd
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY |
           FILE_ATTRIBUTE_HIDDEN,
       3, true},
      {FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE, 32, false},  // a file link
      {FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 7, false},
      {FILE_ATTRIBUTE_NORMAL, 0, false},
      {FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED,
       16, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::EntryAttributes(c.win), c.attr) << std::hex << c.win;
    EXPECT_EQ(platform::IsFolderLink(c.win), c.folder_link) << std::hex << c.win;
  }
}

class WindowsLog : public ::testing::Test {
 protected:
  // LogFileName is global, so TearDown clears it along with the message sink before the temporary
  // folder goes away.
  void SetUp() override {
    ui::SetMessageSink([this](const std::string& t, const std::string&) { boxes.push_back(t); });
    LogFileName = dir / "cleaner.log";
  }
  void TearDown() override {
    ui::SetMessageSink(nullptr);
    LogFileName.clear();
  }
  TempDir dir;
  std::vector<std::string> boxes;
};

// The two literal checks pin the program's own Norwegian letters to single Windows-1252 bytes,
// which is how the header line must read in the log.
TEST_F(WindowsLog, TheProgramsOwnTextsAreWindows1252) {
  LogLine("Sletter før");
  ClearLog();
  std::string text = ReadFile(LogFileName);
  EXPECT_TRUE(Has(text, " LOGGFIL T\xD8MT (TextFile.ClearLog).\r\n")) << text;
  EXPECT_EQ(std::string("ø"), "\xF8");
  EXPECT_EQ(std::string("Ø"), "\xD8");
}

// While one handle holds the file for appending, reading still works, a second writer gets sharing
// violation 32, and that error is shown in exactly one message box; after Close, appending works
// again.
TEST_F(WindowsLog, AFileHeldForALineCanBeReadButNotWrittenByOthers) {
  AppendLine(LogFileName, "en");
  platform::File held;
  ASSERT_EQ(held.Open(LogFileName, platform::FileMode::kAppend), 0);
  EXPECT_EQ(ReadFile(LogFileName), "en\r\n");  // readers are let in
  TextFile other;
  EXPECT_EQ(OpenAppend(other, LogFileName), ERROR_SHARING_VIOLATION);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Feil under \xE5pning av " + LogFileName + "  (32)");
  held.Close();
  EXPECT_EQ(AppendLine(LogFileName, "to"), 0);
  EXPECT_EQ(ReadFile(LogFileName), "en\r\nto\r\n");
}

// Rewriting truncates, so only the new line remains.
TEST_F(WindowsLog, RewriteEmptiesAnExistingFile) {
  AppendLine(LogFileName, "gammel");
  TextFile f;
  ASSERT_EQ(OpenRewrite(f, LogFileName), 0);
  WriteLine(f, "ny");
  EXPECT_EQ(CloseText(f), 0);
  EXPECT_EQ(ReadFile(LogFileName), "ny\r\n");
}

}  // namespace
