// The FTP transfer window against a real FTP server, with the profile in a real settings file,
// the log in a temporary file and the window on the offscreen platform.
#include "transfer/ftpform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/settings.h"
#include "common/textfil.h"
#include "platform/syserror.h"
#include "tests/support/app.h"
#include "tests/support/tempdir.h"
#include "tests/transfer/server_process.h"
#include "tests/transfer/ftpd_server.h"
#include "transfer/fileutil.h"
#include "transfer/ftpprofile.h"
#include "transfer/scramble.h"

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::ServerProcess;
using testing_support::TempDir;
using testing_support::FtpdServer;
using testing_support::WriteFile;

namespace {

// The log's messages, without their time stamps.
std::vector<std::string> LogMessages(const std::string& path) {
  // Splits the log on CRLF and keeps each line from "FTP: " on, or the whole line if it has none.
  // For example, a line ending in "FTP: Kobler fra." yields just "FTP: Kobler fra.". An empty log
  // gives no lines.
  std::vector<std::string> out;
  std::string text = ReadFile(path);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::size_t msg = line.find("FTP: ");
    out.push_back(msg == std::string::npos ? line : line.substr(msg));
    // A final CRLF sets start to the text's size, so no empty line is added. When end is the size,
    // start passes it and the loop ends.
    start = end + 2;
  }
  return out;
}

using Lines = std::vector<std::string>;

class FtpWindow : public ::testing::Test {
 protected:
  // The settings file and the log go into dir before the window is made. The ten-second timeouts
  // bound every connect, reply and data wait.
  void SetUp() override {
    testing_support::TestApplication();
    OpenSettingsFile(dir / "BRASTELO.INI");
    LogFileName = dir / "cleaner.log";
    window = std::make_unique<TFTPform>();
    window->IdFTP1.ConnectTimeoutMs = window->IdFTP1.ReplyTimeoutMs = 10000;
    window->IdFTP1.DataTimeoutMs = 10000;
    // Every test that uses the fixture's server needs it listening, so setup stops here if it did
    // not come up.
    ASSERT_GT(server.port(), 0);
    UseProfile(server.port(), "writer", "secret", "");
    // Starting at -1 means each check for 0 proves that the transfer itself wrote the code.
    FtpErrorCode = -1;
    FtpProfile.Host = "host before";
  }
  // The window goes first. The settings file is then closed and the section reset, so the next
  // test opens its own file with no section selected.
  void TearDown() override {
    window.reset();
    CloseSettingsFile();
    ResetSection();
    LogFileName.clear();
  }

  // Overwrites the profile's keys in the open settings file, storing the password scrambled. With
  // no passive argument, the key keeps whatever an earlier call in the same test wrote.
  void UseProfile(int port, const std::string& user, const std::string& password,
                  const std::string& folder, const char* passive = nullptr) {
    SelectSection("SERVER-SETTING-FTP");
    WriteSetting("server", "127.0.0.1");
    WriteSetting("folder", folder);
    WriteSetting("username", user);
    WriteSetting("password", ScramblePassword(password));
    WriteSettingInt("port", port);
    if (passive) WriteSetting("passive", passive);
    // Resetting the section keeps later settings calls out of this one.
    ResetSection();
  }

  Lines Log() { return LogMessages(LogFileName); }
  // Removing the file lets Log() show only the messages of the transfers that follow.
  void ClearLog() { std::filesystem::remove(LogFileName); }

  std::string Local(const std::string& name) { return local / name; }
  // Has the trailing separator, matching the folder that the download messages name.
  std::string Folder() { return local.path() + testing_support::kSep; }

  // Runs the transfer while recording whether the window was shown while data flowed.
  template <class F>
  void WhileWatched(F transfer) {
    // The window's own handler runs first, so the progress bar and panels still update. The
    // wrapper then notes whether the form was visible and which state panel 1 showed. The handler
    // is restored after the transfer.
    auto own = window->IdFTP1.OnWork;
    window->IdFTP1.OnWork = [this, own](TWorkMode m, std::int64_t n) {
      own(m, n);
      shown_during_work = shown_during_work || window->Form().Visible();
      states.push_back(window->StatusBar1.PanelText(1));
    };
    transfer();
    window->IdFTP1.OnWork = own;
  }

  // Members are built in declaration order, so root exists before the server that serves it
  // starts. It is also removed only after the server has stopped.
  TempDir dir, root, local;
  // The fixture's server serves root and accepts writer/secret; it refuses stores for reader.
  ServerProcess server{"ftp_server.py", {root.path()}};
  std::unique_ptr<TFTPform> window;
  bool shown_during_work = false;
  std::vector<std::string> states;
};

// A new window is hidden, with its design-time captions, a 0–100 progress range and two status
// panels.
TEST_F(FtpWindow, StartsAsDesigned) {
  ui::Form& f = window->Form();
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.Caption(), "FTPform");
  EXPECT_EQ(window->ftpfil.Caption(), "filnavn.ending");
  EXPECT_EQ(window->ProgressBar1.Min(), 0);
  EXPECT_EQ(window->ProgressBar1.Max(), 100);
  EXPECT_EQ(window->ProgressBar1.Position(), 0);
  ASSERT_EQ(window->StatusBar1.PanelCount(), 2);
  EXPECT_EQ(window->StatusBar1.PanelText(0), "0");
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Klar");
}

// Calls the event handlers directly, with no server, to check each state text and that progress
// sets both the bar and panel 0.
TEST_F(FtpWindow, EventsShowTheStateAndTheProgress) {
  window->IdFTP1WorkBegin(TWorkMode::wmRead, 0);
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Laster ned data");
  window->IdFTP1WorkBegin(TWorkMode::wmWrite, 0);
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Laster opp data");
  window->IdFTP1Connected();
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Tilkoblet");
  window->IdFTP1Disconnected();
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Frakoblet");
  window->IdFTP1Work(TWorkMode::wmRead, 42);
  EXPECT_EQ(window->ProgressBar1.Position(), 42);
  EXPECT_EQ(window->StatusBar1.PanelText(0), "42");
}

TEST_F(FtpWindow, UploadIntoTheProfileFolder) {
  struct Case {
    std::string folder, server_path;
  } cases[] = {{"", "up.dat"}, {"sub", "sub/up.dat"}, {"sub/", "sub/up.dat"}};
  // The server's folder is made beforehand.
  std::filesystem::create_directory(root / "sub");
  const std::string content(200000, 'u');
  WriteFile(Local("up.dat"), content);
  for (const auto& k : cases) {
    SCOPED_TRACE("folder " + k.folder);
    // Removing the previous case's copy makes the ReadFile check prove this round's upload.
    std::filesystem::remove(root / k.server_path);
    UseProfile(server.port(), "writer", "secret", k.folder);
    ClearLog();
    WhileWatched([&] { window->SendFil(Local("up.dat")); });
    EXPECT_EQ(FtpErrorCode, 0);
    EXPECT_EQ(ReadFile(root / k.server_path), content);
    EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local("up.dat"),
                            "FTP: Kobler til 127.0.0.1 som bruker writer", "FTP: Kobler fra."}));
    EXPECT_FALSE(window->Form().Visible());
    EXPECT_TRUE(shown_during_work);
    EXPECT_EQ(states.front(), "Laster opp data");
    // The caption names the host connected to, though the window showed before the transfer
    // loaded the profile (the first time with the host the process started with).
    EXPECT_EQ(window->Form().Caption(), "127.0.0.1");
    EXPECT_EQ(window->ftpfil.Caption(), "up.dat");
    // A 200000-byte file fits an int, so the range is the byte count itself.
    EXPECT_EQ(window->ProgressBar1.Max(), 200000);
    EXPECT_EQ(window->ProgressBar1.Position(), 200000);
    EXPECT_EQ(window->StatusBar1.PanelText(0), "200000");
    EXPECT_EQ(window->StatusBar1.PanelText(1), "Frakoblet");
  }
}

// A zero-byte file still makes the server file, and the range max follows its size to 0.
TEST_F(FtpWindow, EmptyFileUploadsWithAnEmptyRange) {
  WriteFile(Local("empty.dat"), "");
  window->SendFil(Local("empty.dat"));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_TRUE(Exists(root / "empty.dat"));
  EXPECT_EQ(window->ProgressBar1.Max(), 0);
}

TEST_F(FtpWindow, UploadWithoutALocalSizeMakesNoConnection) {
  WriteFile(Local("ro.dat"), "x");
  // A read-only local file is expected to stop the upload just as a missing one does.
  std::filesystem::permissions(Local("ro.dat"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  for (std::string name : {"missing.dat", "ro.dat"}) {
    SCOPED_TRACE(name);
    ClearLog();
    window->SendFil(Local(name));
    EXPECT_EQ(FtpErrorCode, 0);
    EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local(name),
                            "FTP: Kan ikke finne filstørrelse, avbryter."}));
    EXPECT_FALSE(Exists(root / name));
    EXPECT_FALSE(window->Form().Visible());
    // The state never leaves its initial text, so no connection was made.
    EXPECT_EQ(window->StatusBar1.PanelText(1), "Klar");  // never connected
  }
}

// A login refused on upload gives 502, while the same refusal on download gives 501, as checked
// below. The server's own reply is logged as the cause.
TEST_F(FtpWindow, UploadWithAWrongPasswordIs502) {
  UseProfile(server.port(), "writer", "wrong", "");
  WriteFile(Local("up.dat"), "x");
  window->SendFil(Local("up.dat"));
  EXPECT_EQ(FtpErrorCode, 502);
  EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local("up.dat"),
                          "FTP: Kobler til 127.0.0.1 som bruker writer",
                          "FTP: Feil nr. 502, kunne ikke koble til",
                          "FTP: Årsak: serveren svarte 530 Authentication failed."}));
  EXPECT_FALSE(Exists(root / "up.dat"));
  EXPECT_FALSE(window->Form().Visible());
}

// The reader logs in but the server refuses the store, giving 503 and a disconnect. A second
// upload as writer on the same window then succeeds.
TEST_F(FtpWindow, StoreRefusedByTheServerIs503AndDisconnects) {
  UseProfile(server.port(), "reader", "secret", "");
  WriteFile(Local("up.dat"), "x");
  window->SendFil(Local("up.dat"));
  EXPECT_EQ(FtpErrorCode, 503);
  EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local("up.dat"),
                          "FTP: Kobler til 127.0.0.1 som bruker reader",
                          "FTP: Feil nr. 503, kan ikke laste opp filen " + Local("up.dat"),
                          "FTP: Årsak: serveren svarte 550 Not enough privileges.",
                          "FTP: Kobler fra."}));
  EXPECT_FALSE(window->IdFTP1.Connected());
  EXPECT_FALSE(window->Form().Visible());
  EXPECT_FALSE(Exists(root / "up.dat"));
  // The next transfer starts afresh.
  UseProfile(server.port(), "writer", "secret", "");
  window->SendFil(Local("up.dat"));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_TRUE(Exists(root / "up.dat"));
}

// The first download has no old copy, so only the temporary file is renamed into place. Its size
// line reads 13, the length of "first version".
TEST_F(FtpWindow, FirstAndLaterDownloadReplaceTheLocalFileSafely) {
  const std::string path = Local("data.xml");
  const std::string tmp = Local("data.tmp"), old = Local("data.old");
  WriteFile(root / "data.xml", "first version");
  WhileWatched([&] { window->HentFil(path); });
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_EQ(ReadFile(path), "first version");
  EXPECT_FALSE(Exists(tmp));
  EXPECT_FALSE(Exists(old));
  EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for nedlasting av data.xml til " + Folder(),
                          "FTP: Kobler til 127.0.0.1 som bruker writer",
                          "FTP: filstørrelse 13", "FTP: Tilkoblet, henter filen data.xml",
                          "FTP: Kobler fra.",
                          "FTP: endret navn på " + tmp + " til " + path}));
  EXPECT_TRUE(shown_during_work);
  EXPECT_EQ(states.front(), "Laster ned data");
  EXPECT_FALSE(window->Form().Visible());
  EXPECT_EQ(window->ProgressBar1.Max(), 13);
  EXPECT_EQ(window->ProgressBar1.Position(), 13);
  EXPECT_EQ(window->StatusBar1.PanelText(0), "13");
  EXPECT_EQ(window->StatusBar1.PanelText(1), "Frakoblet");

  // Twice more: the second time an old copy exists and is replaced.
  for (std::string version : {"second version!", "third version!!"}) {
    SCOPED_TRACE(version);
    std::string before = ReadFile(path);
    bool had_old = Exists(old);
    WriteFile(root / "data.xml", version);
    ClearLog();
    window->HentFil(path);
    EXPECT_EQ(FtpErrorCode, 0);
    EXPECT_EQ(ReadFile(path), version);
    EXPECT_EQ(ReadFile(old), before);
    EXPECT_FALSE(Exists(tmp));
    Lines want = {"FTP: Starter ny sesjon for nedlasting av data.xml til " + Folder(),
                  "FTP: Kobler til 127.0.0.1 som bruker writer", "FTP: filstørrelse 15",
                  "FTP: Tilkoblet, henter filen data.xml", "FTP: Kobler fra."};
    if (had_old) want.push_back("FTP: slettet midlertidig fil: " + old);
    want.push_back("FTP: endret navn på " + path + " til " + old);
    want.push_back("FTP: endret navn på " + tmp + " til " + path);
    EXPECT_EQ(Log(), want);
  }
}

// The server lacks the file, so the session ends before any local file is made. The disconnect
// message differs from the usual one.
TEST_F(FtpWindow, MissingServerFileChangesNothing) {
  const std::string name = "nothing.bin";
  WriteFile(Local(name), "mine");
  window->HentFil(Local(name));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_EQ(ReadFile(Local(name)), "mine");
  EXPECT_FALSE(Exists(SwapExtension(Local(name), "tmp")));
  EXPECT_FALSE(Exists(SwapExtension(Local(name), "old")));
  EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for nedlasting av " + name + " til " + Folder(),
                          "FTP: Kobler til 127.0.0.1 som bruker writer",
                          "FTP: finner ikke filen " + name + ", avbryter forbindelse",
                          "FTP: 127.0.0.1 frakoblet"}));
  EXPECT_FALSE(window->Form().Visible());
  EXPECT_FALSE(window->IdFTP1.Connected());
  EXPECT_EQ(window->Form().Caption(), "127.0.0.1");
}

// A zero-byte download is left in e.tmp, and the user's file is not replaced. The log ends at the
// disconnect, with no rename lines.
TEST_F(FtpWindow, EmptyServerFileLeavesTheLocalFile) {
  WriteFile(root / "e.dat", "");
  WriteFile(Local("e.dat"), "mine");
  window->HentFil(Local("e.dat"));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_EQ(ReadFile(Local("e.dat")), "mine");
  EXPECT_TRUE(Exists(Local("e.tmp")));
  EXPECT_EQ(ReadFile(Local("e.tmp")), "");
  EXPECT_EQ(Log().back(), "FTP: Kobler fra.");
}

TEST_F(FtpWindow, DownloadWithAWrongPasswordIs501) {
  UseProfile(server.port(), "writer", "wrong", "");
  WriteFile(root / "d.dat", "theirs");
  WriteFile(Local("d.dat"), "mine");
  window->HentFil(Local("d.dat"));
  EXPECT_EQ(FtpErrorCode, 501);
  EXPECT_EQ(ReadFile(Local("d.dat")), "mine");
  EXPECT_FALSE(Exists(Local("d.tmp")));
  EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for nedlasting av d.dat til " + Folder(),
                          "FTP: Kobler til 127.0.0.1 som bruker writer",
                          "FTP: Feil nr. 501, kunne ikke koble til 127.0.0.1 med brukernavn writer",
                          "FTP: Årsak: serveren svarte 530 Authentication failed."}));
}

// The silent fault server accepts the connection but never replies. The 300 ms reply timeout keeps
// both failures short. A download then gives 501 and an upload 502, with the same timeout cause.
TEST_F(FtpWindow, NoServerIs501And502) {
  ServerProcess silent("fault_server.py", {"silent"});
  ASSERT_GT(silent.port(), 0);
  UseProfile(silent.port(), "writer", "secret", "");
  window->IdFTP1.ReplyTimeoutMs = 300;
  WriteFile(Local("d.dat"), "mine");
  window->HentFil(Local("d.dat"));
  EXPECT_EQ(FtpErrorCode, 501);
  EXPECT_EQ(Log().back(), "FTP: Årsak: tidsavbrudd, serveren svarte ikke");
  window->SendFil(Local("d.dat"));
  EXPECT_EQ(FtpErrorCode, 502);
  EXPECT_EQ(Log().back(), "FTP: Årsak: tidsavbrudd, serveren svarte ikke");
  EXPECT_EQ(ReadFile(Local("d.dat")), "mine");
  EXPECT_FALSE(window->Form().Visible());
}

// A download that fails part-way removes what it wrote and says so; the user's file and the
// "old" copy of the one before stay as they are.
TEST_F(FtpWindow, FailedDownloadIs500AndRemovesItsPartialFile) {
  struct Case {
    std::string mode, cause;
  } cases[] = {{"drop", "FTP: Årsak: "},  // the reset, or the reply after it: a race
               {"short", "FTP: Årsak: overføringen stoppet etter 10 av 262144 byte"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mode);
    ServerProcess faulty("fault_server.py", {k.mode});
    ASSERT_GT(faulty.port(), 0);
    UseProfile(faulty.port(), "writer", "secret", "");
    WriteFile(Local("d.dat"), "mine");
    WriteFile(Local("d.old"), "mine before");
    ClearLog();
    window->HentFil(Local("d.dat"));
    EXPECT_EQ(FtpErrorCode, 500);
    EXPECT_EQ(ReadFile(Local("d.dat")), "mine");
    EXPECT_EQ(ReadFile(Local("d.old")), "mine before");
    EXPECT_FALSE(Exists(Local("d.tmp")));
    Lines log = Log();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[5].rfind(k.cause, 0), 0u) << log[5];
    log[5] = k.cause;
    EXPECT_EQ(log, (Lines{"FTP: Starter ny sesjon for nedlasting av d.dat til " + Folder(),
                            "FTP: Kobler til 127.0.0.1 som bruker writer",
                            "FTP: filstørrelse 262144", "FTP: Tilkoblet, henter filen d.dat",
                            "FTP: Feil nr. 500, kan ikke laste ned filen " + Local("d.dat") +
                                ". Sjekk at filen ikke er i bruk.",
                            k.cause, "FTP: Kobler fra.",
                            "FTP: slettet ufullstendig fil: " + Local("d.tmp")}));
  }
}

// Sparse files just past 4 GiB, so every size and count crosses both the 31-bit and the
// 32-bit limit; marks at those offsets show the bytes land where they belong.
TEST_F(FtpWindow, FilesPast4GiBMoveBothWays) {
  // The size is 2^32 + 4097 = 4294971393. The marks at 2^31 - 3 and 2^32 - 3 straddle the 31-bit
  // and 32-bit limits, and the last one ends at the file's final byte.
  const std::int64_t size = (std::int64_t(1) << 32) + 4097;
  const std::vector<std::int64_t> marks = {0, (std::int64_t(1) << 31) - 3,
                                           (std::int64_t(1) << 32) - 3, size - 8};
  // Each mark is written as at most its first 8 characters; the 3-character mark at offset 0 is
  // written whole. For size - 8 that is "@4294971", exactly filling the file's end.
  auto mark = [](std::int64_t at) { return "@" + std::to_string(at) + "!"; };
#ifdef _WIN32
  // Under Wine about 600 MB crossed in 5 minutes on a busy machine: 8 GiB outlasts any suite.
  GTEST_SKIP() << "the Windows build's sizes past 4 GiB are measured in fileutil_test and "
                  "parsed in ftpclient_test; the transfer code is the same as on Linux";
#endif
  TempDir vroot;
  ServerProcess vsftpd("vsftpd_server.py", {"passive-only", vroot.path()});
  ASSERT_GT(vsftpd.port(), 0) << "vsftpd did not come up";
  // vsftpd allows only passive mode here, so the profile's passive key is set to "1", and the
  // login is its anonymous user.
  UseProfile(vsftpd.port(), "anonymous", "guest@", "", "1");
  const std::string path = Local("disk.img");
  {
    std::fstream f(path, std::ios::out | std::ios::binary);
    for (auto at : marks) {
      f.seekp(at);
      f << mark(at).substr(0, static_cast<std::size_t>(std::min<std::int64_t>(8, size - at)));
    }
  }
  // Extending the file to full length leaves the unmarked bytes as zeros, so the test never writes
  // them.
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
  auto check = [&](const std::string& file) {
    ASSERT_EQ(std::filesystem::file_size(file), static_cast<std::uintmax_t>(size));
    std::ifstream f(file, std::ios::binary);
    for (auto at : marks) {
      std::string want = mark(at).substr(0, 8);
      std::string got(want.size(), '\0');
      f.seekg(at);
      f.read(got.data(), static_cast<std::streamsize>(got.size()));
      EXPECT_EQ(got, want) << file << " at " << at;
    }
  };
  // The destructor removes the 4 GiB files even when an ASSERT returns early. The error_code
  // overload keeps a missing file from throwing.
  struct Cleanup {
    std::vector<std::string> files;
    ~Cleanup() {
      std::error_code ec;
      for (const auto& f : files) std::filesystem::remove(f, ec);
    }
  } cleanup{{path, vroot / "disk.img", Local("disk.old"), Local("disk.tmp")}};

  window->SendFil(path);
  EXPECT_EQ(FtpErrorCode, 0);
  check(vroot / "disk.img");
  // An int cannot hold the size, so the bar's range is scaled. Being above 2^30 shows that little
  // resolution was lost, while panel 0 still shows the full byte count.
  const int max = window->ProgressBar1.Max();
  EXPECT_GT(max, 1 << 30) << "the range keeps its resolution";
  EXPECT_EQ(window->ProgressBar1.Position(), max);
  EXPECT_EQ(window->StatusBar1.PanelText(0), std::to_string(size));

  // With no local file, check proves that the downloaded bytes themselves are right.
  std::filesystem::remove(path);
  ClearLog();
  window->HentFil(path);
  EXPECT_EQ(FtpErrorCode, 0);
  check(path);
  EXPECT_EQ(window->ProgressBar1.Max(), max);
  EXPECT_EQ(window->ProgressBar1.Position(), max);
  EXPECT_EQ(window->StatusBar1.PanelText(0), std::to_string(size));
  Lines log = Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[2], "FTP: filstørrelse " + std::to_string(size));
}

// vsftpd in its two one-mode configurations, with the profile's "passive" key off and on:
// both transfers work, and the retry in the other mode is logged.
using ModeAndKey = std::tuple<const char*, const char*>;
// Each case pairs a one-mode vsftpd configuration with a value of the profile's passive key.
class FtpWindowOneMode : public FtpWindow, public ::testing::WithParamInterface<ModeAndKey> {};

INSTANTIATE_TEST_SUITE_P(
    Vsftpd, FtpWindowOneMode,
    ::testing::Combine(::testing::Values("passive-only", "active-only"),
                       ::testing::Values("0", "1")),
    [](const auto& info) {
      // Removes the hyphen, so that "passive-only" with "1" is named "passiveonly_passive1".
      std::string name = std::get<0>(info.param);
      name.erase(name.find('-'), 1);
      return name + "_passive" + std::get<1>(info.param);
    });

TEST_P(FtpWindowOneMode, BothTransfersWork) {
  const auto [config, passive] = GetParam();
  TempDir vroot;
  ServerProcess vsftpd("vsftpd_server.py", {config, vroot.path()});
  ASSERT_GT(vsftpd.port(), 0) << "vsftpd did not come up";
  UseProfile(vsftpd.port(), "anonymous", "guest@", "", passive);
  const bool starts_passive = std::string(passive) == "1";
  Lines fallback;
  // The retry is expected only when the key's mode is the one the server refuses: "1" with
  // active-only, or "0" with passive-only.
  if (starts_passive == (std::string(config) == "active-only"))
    fallback = {starts_passive
                    ? "FTP: Passiv modus ble avvist (serveren svarte 550 Permission denied.), "
                      "prøver på nytt i aktiv modus"
                    : "FTP: Aktiv modus ble avvist (serveren svarte 550 Permission denied.), "
                      "prøver på nytt i passiv modus"};

  const std::string content(300000, 'v');
  WriteFile(Local("v.dat"), content);
  ClearLog();
  window->SendFil(Local("v.dat"));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_EQ(ReadFile(vroot / "v.dat"), content);
  Lines want = {"FTP: Starter ny sesjon for opplasting av " + Local("v.dat"),
                "FTP: Kobler til 127.0.0.1 som bruker anonymous"};
  want.insert(want.end(), fallback.begin(), fallback.end());
  want.push_back("FTP: Kobler fra.");
  EXPECT_EQ(Log(), want);

  WriteFile(vroot / "v.dat", "the server's version");
  ClearLog();
  window->HentFil(Local("v.dat"));
  EXPECT_EQ(FtpErrorCode, 0);
  EXPECT_EQ(ReadFile(Local("v.dat")), "the server's version");
  EXPECT_EQ(ReadFile(Local("v.old")), content);
  // The size line reads 20, the length of "the server's version". On download the retry appears
  // after the "henter" line, once the transfer has begun.
  want = {"FTP: Starter ny sesjon for nedlasting av v.dat til " + Folder(),
          "FTP: Kobler til 127.0.0.1 som bruker anonymous", "FTP: filstørrelse 20",
          "FTP: Tilkoblet, henter filen v.dat"};
  want.insert(want.end(), fallback.begin(), fallback.end());
  want.insert(want.end(), {"FTP: Kobler fra.",
                           "FTP: endret navn på " + Local("v.dat") + " til " + Local("v.old"),
                           "FTP: endret navn på " + Local("v.tmp") + " til " + Local("v.dat")});
  EXPECT_EQ(Log(), want);
}

// A profile that requires TLS, against vsftpd that requires it for the login and the data.
class FtpWindowTls : public FtpWindow {
 protected:
  // Each call replaces the previous server, and the old one is destroyed on reassignment.
  void StartTls(const char* mode, const std::string& kind) {
    vsftpd = std::make_unique<FtpdServer>(testing_support::FtpDaemon::kVsftpd, mode, kind);
    ASSERT_GT(vsftpd->port(), 0) << "vsftpd did not come up";
  }
  // Writes the fixture's plain profile for this server, then adds the tls key and the stored
  // fingerprint, which may be empty.
  void UseTlsProfile(bool passive, const std::string& fingerprint = "") {
    UseProfile(vsftpd->port(), vsftpd->user(), vsftpd->password(), "", passive ? "1" : "0");
    SelectSection("SERVER-SETTING-FTP");
    WriteSetting("tls", "1");
    WriteSetting("tls_fingerprint", fingerprint);
    ResetSection();
  }
  std::string ServerFile(const std::string& name) { return vsftpd->root / name; }

  std::unique_ptr<FtpdServer> vsftpd;
};

TEST_F(FtpWindowTls, BothTransfersInBothModes) {
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    StartTls(passive ? "passive-only" : "active-only", "trusted");
    UseTlsProfile(passive);
    // The NUL byte and CRLF in the content check that TLS transfers keep the bytes as they are.
    const std::string content = std::string(150000, 't') + std::string(1, '\0') + "\r\n";
    WriteFile(Local("s.dat"), content);
    ClearLog();
    window->SendFil(Local("s.dat"));
    EXPECT_EQ(FtpErrorCode, 0);
    EXPECT_EQ(ReadFile(ServerFile("s.dat")), content);
    EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local("s.dat"),
                            "FTP: Kobler til 127.0.0.1 som bruker anonymous",
                            "FTP: Kobler fra."}));
    WriteFile(ServerFile("s.dat"), "the server's version");
    window->HentFil(Local("s.dat"));
    EXPECT_EQ(FtpErrorCode, 0);
    EXPECT_EQ(ReadFile(Local("s.dat")), "the server's version");
    EXPECT_EQ(ReadFile(Local("s.old")), content);
    // Removing s.old lets the next mode start with no old copy.
    std::filesystem::remove(Local("s.old"));
  }
}

// The system's own words for a certificate that no trusted authority made out.
#ifdef _WIN32
const std::string kUntrustedWords = platform::SystemErrorText(static_cast<int>(0x800B0109));
#else
const std::string kUntrustedWords = "self-signed certificate";
#endif

// A server that fails its verification gets neither the login nor a file, and replaces none.
TEST_F(FtpWindowTls, AServerThatFailsVerificationChangesNothing) {
  // Makes 32 colon-separated pairs, in the form of a SHA-256 fingerprint but not this
  // certificate's.
  std::string wrong_pin = "01";
  for (int i = 1; i < 32; ++i) wrong_pin += ":01";
  struct Case {
    std::string kind, pin, cause;
  } cases[] = {
      {"othername", "", "FTP: Årsak: serverens sertifikat gjelder ikke for 127.0.0.1"},
      {"selfsigned", "", "FTP: Årsak: serverens sertifikat er ikke klarert (" + kUntrustedWords + ")"},
      {"trusted", wrong_pin,
       "FTP: Årsak: serverens sertifikat har et annet fingeravtrykk enn det som er lagret"},
  };
  // The cases cover a certificate for another name, a self-signed one, and a trusted one whose
  // stored fingerprint does not match. Each stops the login, so the upload gives 502 and the
  // download 501, and neither side's file changes.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kind);
    StartTls("passive-only", k.kind);
    UseTlsProfile(true, k.pin);
    WriteFile(Local("v.dat"), "mine");
    WriteFile(ServerFile("v.dat"), "theirs");
    ClearLog();
    window->SendFil(Local("v.dat"));
    EXPECT_EQ(FtpErrorCode, 502);
    EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for opplasting av " + Local("v.dat"),
                            "FTP: Kobler til 127.0.0.1 som bruker anonymous",
                            "FTP: Feil nr. 502, kunne ikke koble til", k.cause}));
    ClearLog();
    window->HentFil(Local("v.dat"));
    EXPECT_EQ(FtpErrorCode, 501);
    EXPECT_EQ(Log(), (Lines{"FTP: Starter ny sesjon for nedlasting av v.dat til " + Folder(),
                            "FTP: Kobler til 127.0.0.1 som bruker anonymous",
                            "FTP: Feil nr. 501, kunne ikke koble til 127.0.0.1 med brukernavn "
                            "anonymous",
                            k.cause}));
    EXPECT_EQ(ReadFile(Local("v.dat")), "mine");
    EXPECT_EQ(ReadFile(ServerFile("v.dat")), "theirs");
    EXPECT_FALSE(Exists(Local("v.tmp")));
    EXPECT_FALSE(Exists(Local("v.old")));
    EXPECT_FALSE(window->Form().Visible());
  }
}

}  // namespace
