// The FTP client against a real FTP server, and against scripted servers that misbehave.
#include "transfer/ftpclient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <filesystem>

#include "platform/net.h"
#include "tests/support/tempdir.h"
#include "tests/transfer/server_process.h"
#include "tests/transfer/ftpd_server.h"

using testing_support::FtpDaemon;
using testing_support::FtpdServer;
using testing_support::Name;
using testing_support::ReadFile;
using testing_support::ServerProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

std::string Binary(std::size_t size) {
  // Every byte value, line ends included, so any text-mode change would show.
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return s;
}

// More than a few of the client's chunks (1 MiB) and of its TLS batches, so that a transfer
// takes several steps each way.
constexpr std::size_t kSeveralChunks = 3 * 1024 * 1024;

// What the scripted server sends on a full RETR.
std::string ScriptedPayload() {
  std::string s;
  for (int k = 0; k < 1024; ++k)
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

struct Events {
  int connected = 0, disconnected = 0;
  std::vector<TWorkMode> begins;
  std::vector<std::int64_t> counts;
  std::vector<bool> fallbacks;  // the mode each retry used: true for passive
  std::vector<std::string> refusals;
};

void Watch(TFtpClient& c, Events& e) {
  c.OnConnected = [&e] { ++e.connected; };
  c.OnDisconnected = [&e] { ++e.disconnected; };
  c.OnWorkBegin = [&e](TWorkMode m, std::int64_t) { e.begins.push_back(m); };
  c.OnWork = [&e](TWorkMode, std::int64_t n) { e.counts.push_back(n); };
  c.OnFallback = [&e](bool passive, const std::string& why) {
    e.fallbacks.push_back(passive);
    e.refusals.push_back(why);
  };
}

void Login(TFtpClient& c, int port, const std::string& user, const std::string& pass) {
  c.Host = "127.0.0.1";
  c.Port = port;
  c.Username = user;
  c.Password = pass;
  c.ConnectTimeoutMs = c.ReplyTimeoutMs = c.DataTimeoutMs = 10000;
}

// Every case runs in active and in passive mode.
class RealServer : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ASSERT_GT(server.port(), 0); }
  void Login(TFtpClient& c, const std::string& user, const std::string& pass) {
    ::Login(c, server.port(), user, pass);
    c.Passive = GetParam();
  }
  TempDir root, local;
  ServerProcess server{"ftp_server.py", {root.path()}};
};

INSTANTIATE_TEST_SUITE_P(Modes, RealServer, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_P(RealServer, StoresAndRetrievesBinaryContentWithProgress) {
  const std::string content = Binary(kSeveralChunks + 123);
  WriteFile(local / "up.bin", content);
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, "writer", "secret");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(e.connected, 1);

  ASSERT_TRUE(c.Put(local / "up.bin", "up.bin")) << c.LastError();
  EXPECT_EQ(ReadFile(root / "up.bin"), content);
  ASSERT_EQ(e.begins, std::vector<TWorkMode>{TWorkMode::wmWrite});
  ASSERT_FALSE(e.counts.empty());
  EXPECT_EQ(e.counts.back(), static_cast<std::int64_t>(content.size()));
  for (std::size_t i = 1; i < e.counts.size(); ++i) EXPECT_GT(e.counts[i], e.counts[i - 1]);

  std::int64_t size = 0;
  ASSERT_TRUE(c.Size("up.bin", size));
  EXPECT_EQ(size, static_cast<std::int64_t>(content.size()));

  e.counts.clear();
  WriteFile(local / "down.bin", "older and longer content than nothing");
  ASSERT_TRUE(c.Get("up.bin", local / "down.bin")) << c.LastError();
  EXPECT_EQ(ReadFile(local / "down.bin"), content);
  EXPECT_EQ(e.begins.back(), TWorkMode::wmRead);
  EXPECT_EQ(e.counts.back(), static_cast<std::int64_t>(content.size()));

  // The connection serves several transfers, and an empty file moves too.
  WriteFile(local / "empty", "");
  ASSERT_TRUE(c.Put(local / "empty", "empty")) << c.LastError();
  ASSERT_TRUE(c.Get("empty", local / "empty.copy")) << c.LastError();
  EXPECT_TRUE(testing_support::Exists(local / "empty.copy"));
  EXPECT_EQ(ReadFile(local / "empty.copy"), "");
  EXPECT_TRUE(e.fallbacks.empty()) << "the server takes both modes";

  c.Disconnect();
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.disconnected, 1);
  c.Disconnect();  // nothing left to close: no second event
  EXPECT_EQ(e.disconnected, 1);
}

TEST_P(RealServer, RefusalsAreFailuresThatKeepTheConnection) {
  WriteFile(local / "f", "data");
  TFtpClient c;
  Login(c, "reader", "secret");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  EXPECT_FALSE(c.Put(local / "f", "f"));
  EXPECT_EQ(c.LastReplyCode(), 550);
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kReply);
  EXPECT_EQ(c.LastError().rfind("serveren svarte 550 ", 0), 0u) << c.LastError();
  EXPECT_FALSE(testing_support::Exists(root / "f"));
  EXPECT_TRUE(c.Connected());

  EXPECT_FALSE(c.Get("missing", local / "missing"));
  EXPECT_EQ(c.LastReplyCode(), 550);
  std::int64_t size = 0;
  ASSERT_TRUE(c.Size("missing", size));
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(c.Connected());

  // A missing local file fails before anything is asked of the server.
  EXPECT_FALSE(c.Put(local / "nothing-here", "x"));
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kLocalFile);
  EXPECT_TRUE(c.Connected());
  // The connection still serves a transfer.
  WriteFile(root / "there", "x");
  EXPECT_TRUE(c.Get("there", local / "there")) << c.LastError();
  c.Disconnect();
}

TEST_P(RealServer, LoginFailuresCloseTheConnection) {
  struct Case {
    std::string user, pass;
  } cases[] = {{"writer", "wrong"}, {"nobody", "secret"}, {"writer", "secret\r\nDELE x"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.user + "/" + k.pass);
    TFtpClient c;
    Events e;
    Watch(c, e);
    Login(c, k.user, k.pass);
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(e.connected, e.disconnected);
  }
  // The anonymous user logs in with any password.
  TFtpClient c;
  Login(c, "anonymous", "guest@");
  EXPECT_TRUE(c.Connect()) << c.LastError();
}

TEST_P(RealServer, LineBreaksNeverReachTheServerAsCommands) {
  WriteFile(root / "keep", "x");
  TFtpClient c;
  Login(c, "writer", "secret");
  ASSERT_TRUE(c.Connect());
  WriteFile(local / "f", "y");
  EXPECT_FALSE(c.Put(local / "f", "f\r\nDELE keep"));
  std::int64_t size = 0;
  EXPECT_TRUE(c.Size("keep\r\nDELE keep", size));
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(testing_support::Exists(root / "keep"));
}

// Each kind of server configured for one mode only: a transfer in the refused mode is tried
// once in the other, and both transfers work whichever mode the client starts with.
class OneModeServer
    : public ::testing::TestWithParam<std::tuple<FtpDaemon, const char*, bool>> {};

INSTANTIATE_TEST_SUITE_P(
    Servers, OneModeServer,
    ::testing::Combine(::testing::Values(FtpDaemon::kVsftpd, FtpDaemon::kProftpd),
                       ::testing::Values("passive-only", "active-only"), ::testing::Bool()),
    [](const auto& info) {
      std::string name = std::get<1>(info.param);
      name.erase(name.find('-'), 1);
      return Name(std::get<0>(info.param)) + "_" + name +
             (std::get<2>(info.param) ? "_StartingPassive" : "_StartingActive");
    });

TEST_P(OneModeServer, BothTransfersWork) {
  const auto [daemon, config, passive] = GetParam();
  const bool refused = passive != (std::string(config) == "passive-only");
  FtpdServer server(daemon, config, "");
  ASSERT_GT(server.port(), 0) << Name(daemon) << " did not come up";
  const auto& root = server.root;
  TempDir local;
  const std::string content = Binary(300000);
  WriteFile(local / "up.bin", content);
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, server.port(), server.user(), server.password());
  c.Passive = passive;
  ASSERT_TRUE(c.Connect()) << c.LastError();
  ASSERT_TRUE(c.Put(local / "up.bin", "up.bin")) << c.LastError();
  EXPECT_EQ(ReadFile(root / "up.bin"), content);
  ASSERT_TRUE(c.Get("up.bin", local / "down.bin", static_cast<std::int64_t>(content.size())))
      << c.LastError();
  EXPECT_EQ(ReadFile(local / "down.bin"), content);
  // One retry for each transfer, each in the other mode, and each starting afresh in the mode
  // asked for.
  const std::vector<bool> retries =
      refused ? std::vector<bool>{!passive, !passive} : std::vector<bool>{};
  EXPECT_EQ(e.fallbacks, retries);
  for (const auto& why : e.refusals) EXPECT_EQ(why.rfind("serveren svarte 5", 0), 0u) << why;
  EXPECT_EQ(e.begins, (std::vector<TWorkMode>{TWorkMode::wmWrite, TWorkMode::wmRead}));
  c.Disconnect();
}

// Only "213 <digits>" within a 64-bit signed integer is a size: files past 2 and 4 GiB have
// theirs.
TEST(SizeReply, OnlyA64BitNumberIsASize) {
  struct Case {
    std::string reply;
    std::int64_t size;
  } cases[] = {
      {"213 1234", 1234},
      {"213 0", 0},
      {"213 2147483648", 2147483648},
      {"213 4294967301", 4294967301},
      {"213 9223372036854775807", 9223372036854775807},
      {"213 9223372036854775808", -1},
      {"213 12ab", -1},
      {"213 -5", -1},
      {"213 ", -1},
      {"550 No such file", -1},
      {"213 99999999999999999999", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.reply);
    ServerProcess server("fault_server.py", {"size:" + k.reply});
    ASSERT_GT(server.port(), 0);
    TFtpClient c;
    Login(c, server.port(), "u", "p");
    ASSERT_TRUE(c.Connect()) << c.LastError();
    std::int64_t size = 7;
    ASSERT_TRUE(c.Size("f", size));
    EXPECT_EQ(size, k.size);
    EXPECT_TRUE(c.Connected());
  }
}

class Scripted : public ::testing::Test {
 protected:
  void Start(const std::string& mode) {
    server = std::make_unique<ServerProcess>("fault_server.py",
                                             std::vector<std::string>{mode, dir / "commands"});
    ASSERT_GT(server->port(), 0);
    Login(c, server->port(), "u", "p");
    c.ConnectTimeoutMs = c.ReplyTimeoutMs = c.DataTimeoutMs = 500;
    Watch(c, e);
  }
  std::string Commands() { return ReadFile(dir / "commands"); }
  // The commands' verbs, one blank between them.
  std::string Verbs() {
    std::string verbs, commands = Commands();
    for (std::size_t at = 0; at < commands.size();) {
      std::size_t end = commands.find('\n', at);
      if (end == std::string::npos) end = commands.size();
      std::string line = commands.substr(at, end - at);
      verbs += (verbs.empty() ? "" : " ") + line.substr(0, line.find(' '));
      at = end + 1;
    }
    return verbs;
  }

  TempDir dir;
  std::unique_ptr<ServerProcess> server;
  TFtpClient c;
  Events e;
};

TEST_F(Scripted, ServerThatNeverGreetsTimesOut) {
  Start("silent");
  EXPECT_FALSE(c.Connect());
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.connected, 1);
  EXPECT_EQ(e.disconnected, 1);
}

TEST_F(Scripted, QuirkyServerWorks) {
  // Multi-line replies, login at USER, the data connection opened after RETR, and the
  // preliminary and final replies arriving together.
  Start("quirky");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  ASSERT_TRUE(c.Get("f", dir / "f")) << c.LastError();
  EXPECT_EQ(ReadFile(dir / "f"), ScriptedPayload());
  std::int64_t size = 0;
  ASSERT_TRUE(c.Size("f", size));  // the next reply is read in step
  EXPECT_EQ(size, static_cast<std::int64_t>(ScriptedPayload().size()));
  c.Disconnect();
  std::string commands = Commands();
  EXPECT_EQ(commands.find("PASS"), std::string::npos) << commands;
  EXPECT_NE(commands.find("TYPE I\nSYST\n"), std::string::npos) << commands;
}

TEST_F(Scripted, AFinalReplyBeforeTheDataConnectionShowsIsNoFailure) {
  // A slow socket layer can show the server's completion before its queued data connection.
  Start("early");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  ASSERT_TRUE(c.Get("f", dir / "f")) << c.LastError();
  EXPECT_EQ(ReadFile(dir / "f"), ScriptedPayload());
  std::int64_t size = 0;
  EXPECT_TRUE(c.Size("f", size)) << "the replies stay in step";
}

TEST_F(Scripted, DroppedDataConnectionFailsAndKeepsWhatCame) {
  Start("drop");
  ASSERT_TRUE(c.Connect());
  EXPECT_FALSE(c.Get("f", dir / "f"));
  std::string got = ReadFile(dir / "f");
  EXPECT_LT(got.size(), ScriptedPayload().size());
  EXPECT_EQ(got, ScriptedPayload().substr(0, got.size()));
}

TEST_F(Scripted, StalledDataConnectionCostsOneTimeOut) {
  Start("stall");
  c.ReplyTimeoutMs = 120000;
  ASSERT_TRUE(c.Connect());
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.Get("f", dir / "f"));
  // A hang guard, not a speed goal: the stalled data is not followed by a full wait for the
  // final reply, which this server never sends.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kTimedOut);
  EXPECT_EQ(c.LastError(), "tidsavbrudd, dataforbindelsen stoppet opp");
  EXPECT_FALSE(c.Connected());  // no final reply either: the connection is given up
}

TEST_F(Scripted, AServerThatCannotConnectBackGetsThePassiveRetry) {
  Start("nodata");
  c.DataTimeoutMs = 60000;  // the refusal, not the time-out, must end the wait
  ASSERT_TRUE(c.Connect());
  ASSERT_TRUE(c.Get("f", dir / "f")) << c.LastError();
  EXPECT_EQ(ReadFile(dir / "f"), ScriptedPayload());
  WriteFile(dir / "up", "upload");
  ASSERT_TRUE(c.Put(dir / "up", "up")) << c.LastError();
  EXPECT_EQ(e.fallbacks, (std::vector<bool>{true, true}));
  EXPECT_EQ(e.refusals.front(), "serveren svarte 425 cannot open data connection");
  c.Disconnect();
  std::string commands = Commands();
  EXPECT_NE(commands.find("PORT"), std::string::npos) << commands;
  EXPECT_NE(commands.find("RETR f\nEPSV\nRETR f\n"), std::string::npos) << commands;
  EXPECT_NE(commands.find("STOR up\nEPSV\nSTOR up\n"), std::string::npos) << commands;
}

TEST_F(Scripted, OnlyOneRetryWhenBothModesAreRefused) {
  for (bool passive : {false, true}) {
    SCOPED_TRACE(passive ? "passive first" : "active first");
    Start("nomode");
    c.Passive = passive;
    ASSERT_TRUE(c.Connect());
    EXPECT_FALSE(c.Get("f", dir / "f"));
    EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kReply);
    EXPECT_EQ(c.LastReplyCode(), 500);
    EXPECT_TRUE(c.Connected());
    EXPECT_EQ(e.fallbacks, std::vector<bool>{!passive});
    c.Disconnect();
    EXPECT_EQ(Verbs(), passive ? "USER PASS TYPE SYST EPSV PASV PORT QUIT"
                               : "USER PASS TYPE SYST PORT EPSV PASV QUIT");
    std::filesystem::remove(dir / "commands");
    e = Events();
  }
}

TEST_F(Scripted, PassiveDataGoesToTheControlPeerWhateverThe227ReplyNames) {
  Start("hostile");
  c.Passive = true;
  ASSERT_TRUE(c.Connect());
  ASSERT_TRUE(c.Get("f", dir / "f")) << c.LastError();
  EXPECT_EQ(ReadFile(dir / "f"), ScriptedPayload());
  c.Disconnect();
  std::string commands = Commands();
  EXPECT_NE(commands.find("EPSV\nPASV\nRETR f\n"), std::string::npos) << commands;
  EXPECT_EQ(commands.find("CANARY"), std::string::npos) << "the client went to the named host";
}

TEST_F(Scripted, FewerBytesThanAnnouncedIsAFailedRetrieve) {
  Start("short");
  ASSERT_TRUE(c.Connect());
  const std::int64_t announced = static_cast<std::int64_t>(ScriptedPayload().size());
  EXPECT_FALSE(c.Get("f", dir / "f", announced));
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kShort);
  EXPECT_EQ(c.LastError(),
            "overføringen stoppet etter 10 av " + std::to_string(announced) + " byte");
  EXPECT_TRUE(c.Connected()) << "the replies stay in step";
  // More than announced is a file that grew meanwhile; no size given, nothing to compare.
  EXPECT_TRUE(c.Get("f", dir / "f", 5)) << c.LastError();
  EXPECT_TRUE(c.Get("f", dir / "f")) << c.LastError();
  EXPECT_EQ(ReadFile(dir / "f"), ScriptedPayload().substr(0, 10));
}

TEST_F(Scripted, AServerThatIgnoresQuitIsNotWaitedForLong) {
  Start("noquit");
  c.ReplyTimeoutMs = 120000;
  ASSERT_TRUE(c.Connect());
  auto start = std::chrono::steady_clock::now();
  c.Disconnect();
  // A hang guard, not a speed goal: far below the reply time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.disconnected, 1);
}

TEST_F(Scripted, ThePasswordNeverShowsInAFailure) {
  // As a word of its own it is hidden, however short; inside other words it cannot be told
  // from them and hides nothing.
  struct Case {
    std::string password, text;
  } cases[] = {{"hemmelig-42", "serveren svarte 530 wrong password ***"},
               {"p", "serveren svarte 530 wrong password ***"},
               {"wrong", "serveren svarte 530 *** password ***"},
               {"ass", "serveren svarte 530 wrong password ***"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.password);
    Start("echo");
    c.Password = k.password;
    EXPECT_FALSE(c.Connect());
    EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kReply);
    EXPECT_EQ(c.LastError(), k.text);
  }
}

TEST_F(Scripted, ClosingReplyIsFatal) {
  Start("bye");
  ASSERT_TRUE(c.Connect());
  std::int64_t size = 0;
  EXPECT_FALSE(c.Size("f", size));
  EXPECT_EQ(size, -1);
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.disconnected, 1);
}

TEST(Connect, NetworkFailuresSayWhy) {
  int port;
  {
    // A port that was just free: nothing listens on it any more.
    auto net = platform::NetContext::Create();
    auto listener = net->Listen("127.0.0.1", nullptr);
    ASSERT_TRUE(listener);
    port = listener->Port();
  }
  ServerProcess silent("fault_server.py", {"silent"});
  ASSERT_GT(silent.port(), 0);
  struct Case {
    std::string host;
    int port;
    TFtpFailure::Kind kind;
    std::string text;  // how the failure begins
  } cases[] = {
      {"127.0.0.1", port, TFtpFailure::kRefused,
       "tilkoblingen til 127.0.0.1:" + std::to_string(port) + " ble avvist"},
      {"no-such-host.invalid", 21, TFtpFailure::kHostNotFound,
       "fant ikke verten no-such-host.invalid"},
      {"127.0.0.1", silent.port(), TFtpFailure::kTimedOut, "tidsavbrudd, serveren svarte ikke"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.host);
    TFtpClient c;
    Events e;
    Watch(c, e);
    Login(c, k.port, "u", "p");
    c.Host = k.host;
    c.ReplyTimeoutMs = 300;
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.LastFailure().kind, k.kind);
    EXPECT_EQ(c.LastError().rfind(k.text, 0), 0u) << c.LastError();
    EXPECT_EQ(e.connected, e.disconnected);
  }
}

// Each kind of server in each mode it was configured for alone.
class TlsModes : public ::testing::TestWithParam<std::tuple<FtpDaemon, bool>> {};

INSTANTIATE_TEST_SUITE_P(Servers, TlsModes,
                         ::testing::Combine(::testing::Values(FtpDaemon::kVsftpd,
                                                              FtpDaemon::kProftpd),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return Name(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "_Passive" : "_Active");
                         });

TEST_P(TlsModes, TransfersAreByteIdenticalOverTls) {
  const auto [daemon, passive] = GetParam();
  FtpdServer server(daemon, passive ? "passive-only" : "active-only", "trusted");
  ASSERT_GT(server.port(), 0) << Name(daemon) << " did not come up";
  TempDir local;
  const std::string content = Binary(kSeveralChunks + 17);
  WriteFile(local / "up.bin", content);
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, server.port(), server.user(), server.password());
  c.Host = "localhost";
  c.Passive = passive;
  c.Tls = true;
  ASSERT_TRUE(c.Connect()) << c.LastError();
  // Several data connections on one control connection, each resuming its session. An upload
  // after the first: ProFTPD takes each TLS 1.3 ticket once, and sends two at the login, one
  // with each download and none with an upload, so a control connection has two uploads.
  ASSERT_TRUE(c.Put(local / "up.bin", "a.bin")) << c.LastError();
  EXPECT_EQ(ReadFile(server.root / "a.bin"), content);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    WriteFile(local / "down.bin", "older");
    ASSERT_TRUE(c.Get("a.bin", local / "down.bin", static_cast<std::int64_t>(content.size())))
        << c.LastError();
    EXPECT_EQ(ReadFile(local / "down.bin"), content);
  }
  // An empty file moves too, and replaces a longer one either side.
  WriteFile(server.root / "empty", "");
  ASSERT_TRUE(c.Get("empty", local / "down.bin")) << c.LastError();
  EXPECT_TRUE(testing_support::Exists(local / "down.bin"));
  EXPECT_EQ(ReadFile(local / "down.bin"), "");
  ASSERT_TRUE(c.Put(local / "down.bin", "a.bin")) << c.LastError();
  EXPECT_TRUE(testing_support::Exists(server.root / "a.bin"));
  EXPECT_EQ(ReadFile(server.root / "a.bin"), "");
  std::int64_t size = -1;
  ASSERT_TRUE(c.Size("a.bin", size)) << "the replies stay in step";
  EXPECT_EQ(size, 0);
  EXPECT_TRUE(e.fallbacks.empty());
  c.Disconnect();
  EXPECT_EQ(e.disconnected, 1);
}

// Over IPv6 (EPSV and EPRT), plain and with the certificate checked against the address, in
// each mode of each kind of server.
TEST(Ipv6, BothTransfersWorkPlainAndOverTls) {
  if (!platform::NetContext::Create()->Listen("::1", nullptr))
    GTEST_SKIP() << "this machine has no IPv6 loopback address";
  TempDir local;
  const std::string content = Binary(100000);
  WriteFile(local / "up.bin", content);
  for (FtpDaemon daemon : {FtpDaemon::kVsftpd, FtpDaemon::kProftpd})
    for (const char* cert : {"", "trusted"})
      for (bool passive : {true, false}) {
        SCOPED_TRACE(Name(daemon) + (*cert ? " tls" : " plain") +
                     (passive ? " passive" : " active"));
        FtpdServer server(daemon, passive ? "passive-only" : "active-only", cert, true);
        ASSERT_GT(server.port(), 0) << Name(daemon) << " did not come up on ::1";
        TFtpClient c;
        Events e;
        Watch(c, e);
        Login(c, server.port(), server.user(), server.password());
        c.Host = "::1";
        c.Passive = passive;
        c.Tls = *cert != 0;
        ASSERT_TRUE(c.Connect()) << c.LastError();
        ASSERT_TRUE(c.Put(local / "up.bin", "up.bin")) << c.LastError();
        EXPECT_EQ(ReadFile(server.root / "up.bin"), content);
        ASSERT_TRUE(c.Get("up.bin", local / "down.bin", static_cast<std::int64_t>(content.size())))
            << c.LastError();
        EXPECT_EQ(ReadFile(local / "down.bin"), content);
        EXPECT_TRUE(e.fallbacks.empty());
        c.Disconnect();
      }
}

// The server is verified by its certificate's chain and name, or by the pinned fingerprint
// alone; each refusal says why and ends the connection before the login, with nothing moved
// either way. One server for each certificate serves all its cases.
class TlsVerification : public ::testing::TestWithParam<FtpDaemon> {};

INSTANTIATE_TEST_SUITE_P(Servers, TlsVerification,
                         ::testing::Values(FtpDaemon::kVsftpd, FtpDaemon::kProftpd),
                         [](const auto& info) { return Name(info.param); });

TEST_P(TlsVerification, OnlyTheRightServerIsTalkedTo) {
  const FtpDaemon daemon = GetParam();
  std::string wrong_pin = "AB";  // well formed: 32 bytes
  for (int i = 1; i < 32; ++i) wrong_pin += ":AB";
  struct Case {
    std::string cert, host;
    enum { kNoPin, kOwnPin, kWrongPin, kBadPin } pin;
    std::string failure;  // how the failure begins; empty when the login works
  } cases[] = {
      {"trusted", "localhost", Case::kNoPin, ""},
      {"trusted", "127.0.0.1", Case::kNoPin, ""},
      {"selfsigned", "localhost", Case::kOwnPin, ""},
      {"othername", "localhost", Case::kNoPin,
       "serverens sertifikat gjelder ikke for localhost"},
      {"othername", "127.0.0.1", Case::kNoPin,
       "serverens sertifikat gjelder ikke for 127.0.0.1"},
      {"selfsigned", "localhost", Case::kNoPin, "serverens sertifikat er ikke klarert ("},
      {"trusted", "localhost", Case::kWrongPin,
       "serverens sertifikat har et annet fingeravtrykk enn det som er lagret"},
      {"selfsigned", "localhost", Case::kBadPin,
       "fingeravtrykket i oppsettet er ikke en SHA-256-verdi"},
  };
  std::map<std::string, std::unique_ptr<FtpdServer>> servers;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.cert + " as " + k.host + " pin " + std::to_string(k.pin));
    auto& server = servers[k.cert];
    if (!server) server = std::make_unique<FtpdServer>(daemon, "passive-only", k.cert);
    ASSERT_GT(server->port(), 0) << Name(daemon) << " did not come up";
    TempDir local;
    WriteFile(server->root / "f", "over tls");
    WriteFile(local / "up", "the client's");
    TFtpClient c;
    Events e;
    Watch(c, e);
    Login(c, server->port(), server->user(), server->password());
    c.Host = k.host;
    c.Passive = true;
    c.Tls = true;
    if (k.pin == Case::kOwnPin) c.TlsFingerprint = server->Fingerprint();
    if (k.pin == Case::kWrongPin) c.TlsFingerprint = wrong_pin;
    if (k.pin == Case::kBadPin) c.TlsFingerprint = server->Fingerprint().substr(3);
    bool ok = c.Connect();
    if (k.failure.empty()) {
      ASSERT_TRUE(ok) << c.LastError();
      ASSERT_TRUE(c.Get("f", local / "f")) << c.LastError();
      EXPECT_EQ(ReadFile(local / "f"), "over tls");
      c.Disconnect();
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kTls);
    EXPECT_EQ(c.LastError().rfind(k.failure, 0), 0u) << c.LastError();
    EXPECT_EQ(e.connected, e.disconnected);
    // A profile fault is found before the server is called.
    EXPECT_EQ(e.connected, k.pin == Case::kBadPin ? 0 : 1);
    // Nothing moves on a connection that was refused, and nothing is replaced either side.
    WriteFile(local / "f", "the client's");
    EXPECT_FALSE(c.Get("f", local / "f"));
    EXPECT_FALSE(c.Put(local / "up", "f"));
    EXPECT_EQ(ReadFile(local / "f"), "the client's");
    EXPECT_EQ(ReadFile(server->root / "f"), "over tls");
  }
}

// With TLS required, a server that offers none is told nothing but the request for it.
TEST_F(Scripted, WithTlsRequiredOnlyAuthIsSentInClearText) {
  Start("drop");
  c.Tls = true;
  EXPECT_FALSE(c.Connect());
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kTls);
  EXPECT_EQ(c.LastError(), "serveren tilbyr ikke TLS (svarte 502 not here)");
  EXPECT_EQ(Verbs(), "AUTH");
  EXPECT_EQ(e.connected, e.disconnected);
}

// Runs under silent_dns.py, which points the system's resolver at a name server on loopback
// that reads every question and answers none, with a resolver time-out of minutes.
TEST(NameLookup, ASilentNameServerCostsTheConnectTimeOutAndSaysSo) {
  const char* host = std::getenv("CLEANER_SILENT_DNS_HOST");
  if (!host) GTEST_SKIP() << "runs under silent_dns.py";
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, 21, "u", "p");
  c.Host = host;
  c.ConnectTimeoutMs = 1000;
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(c.Connect());
  // A hang guard: the resolver alone would take minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(c.LastFailure().kind, TFtpFailure::kTimedOut);
  EXPECT_EQ(c.LastError(), std::string("tidsavbrudd, ingen navnetjener svarte for verten ") + host);
  EXPECT_EQ(e.connected, 0);
}

}  // namespace
