// The FTP client against a real FTP server, and against scripted servers that misbehave.
#include "transfer/ftpclient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net.h"
#include "tests/support/tempdir.h"
#include "tests/transfer/server_process.h"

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
};

void Watch(TFtpClient& c, Events& e) {
  c.OnConnected = [&e] { ++e.connected; };
  c.OnDisconnected = [&e] { ++e.disconnected; };
  c.OnWorkBegin = [&e](TWorkMode m, std::int64_t) { e.begins.push_back(m); };
  c.OnWork = [&e](TWorkMode, std::int64_t n) { e.counts.push_back(n); };
}

void Login(TFtpClient& c, int port, const std::string& user, const std::string& pass) {
  c.Host = "127.0.0.1";
  c.Port = port;
  c.Username = user;
  c.Password = pass;
  c.ConnectTimeoutMs = c.ReplyTimeoutMs = c.DataTimeoutMs = 10000;
}

class RealServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GT(server.port(), 0); }
  TempDir root, local;
  ServerProcess server{"ftp_server.py", {root.path()}};
};

TEST_F(RealServer, StoresAndRetrievesBinaryContentWithProgress) {
  const std::string content = Binary(3 * 65536 + 123);
  WriteFile(local / "up.bin", content);
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, server.port(), "writer", "secret");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  EXPECT_TRUE(c.Connected());
  EXPECT_EQ(e.connected, 1);

  ASSERT_TRUE(c.Put(local / "up.bin", "up.bin")) << c.LastError();
  EXPECT_EQ(ReadFile(root / "up.bin"), content);
  ASSERT_EQ(e.begins, std::vector<TWorkMode>{TWorkMode::wmWrite});
  ASSERT_FALSE(e.counts.empty());
  EXPECT_EQ(e.counts.back(), static_cast<std::int64_t>(content.size()));
  for (std::size_t i = 1; i < e.counts.size(); ++i) EXPECT_GT(e.counts[i], e.counts[i - 1]);

  std::int32_t size = 0;
  ASSERT_TRUE(c.Size("up.bin", size));
  EXPECT_EQ(size, static_cast<std::int32_t>(content.size()));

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

  c.Disconnect();
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.disconnected, 1);
  c.Disconnect();  // nothing left to close: no second event
  EXPECT_EQ(e.disconnected, 1);
}

TEST_F(RealServer, RefusalsAreFailuresThatKeepTheConnection) {
  WriteFile(local / "f", "data");
  TFtpClient c;
  Login(c, server.port(), "reader", "secret");
  ASSERT_TRUE(c.Connect()) << c.LastError();
  EXPECT_FALSE(c.Put(local / "f", "f"));
  EXPECT_EQ(c.LastReplyCode(), 550);
  EXPECT_FALSE(testing_support::Exists(root / "f"));
  EXPECT_TRUE(c.Connected());

  EXPECT_FALSE(c.Get("missing", local / "missing"));
  EXPECT_EQ(c.LastReplyCode(), 550);
  std::int32_t size = 0;
  ASSERT_TRUE(c.Size("missing", size));
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(c.Connected());

  // A missing local file fails before anything is asked of the server.
  EXPECT_FALSE(c.Put(local / "nothing-here", "x"));
  EXPECT_TRUE(c.Connected());
  c.Disconnect();
}

TEST_F(RealServer, LoginFailuresCloseTheConnection) {
  struct Case {
    std::string user, pass;
  } cases[] = {{"writer", "wrong"}, {"nobody", "secret"}, {"writer", "secret\r\nDELE x"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.user + "/" + k.pass);
    TFtpClient c;
    Events e;
    Watch(c, e);
    Login(c, server.port(), k.user, k.pass);
    EXPECT_FALSE(c.Connect());
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(e.connected, e.disconnected);
  }
  // The anonymous user logs in with any password.
  TFtpClient c;
  Login(c, server.port(), "anonymous", "guest@");
  EXPECT_TRUE(c.Connect()) << c.LastError();
}

TEST_F(RealServer, LineBreaksNeverReachTheServerAsCommands) {
  WriteFile(root / "keep", "x");
  TFtpClient c;
  Login(c, server.port(), "writer", "secret");
  ASSERT_TRUE(c.Connect());
  WriteFile(local / "f", "y");
  EXPECT_FALSE(c.Put(local / "f", "f\r\nDELE keep"));
  std::int32_t size = 0;
  EXPECT_TRUE(c.Size("keep\r\nDELE keep", size));
  EXPECT_EQ(size, -1);
  EXPECT_TRUE(testing_support::Exists(root / "keep"));
}

// Only "213 <digits>" within a 32-bit signed integer is a size.
TEST(SizeReply, OnlyA32BitNumberIsASize) {
  struct Case {
    std::string reply;
    std::int32_t size;
  } cases[] = {
      {"213 1234", 1234},          {"213 0", 0},
      {"213 2147483647", 2147483647}, {"213 2147483648", -1},
      {"213 3221225472", -1},      {"213 12ab", -1},
      {"213 -5", -1},              {"213 ", -1},
      {"550 No such file", -1},    {"213 99999999999999999999", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.reply);
    ServerProcess server("fault_server.py", {"size:" + k.reply});
    ASSERT_GT(server.port(), 0);
    TFtpClient c;
    Login(c, server.port(), "u", "p");
    ASSERT_TRUE(c.Connect()) << c.LastError();
    std::int32_t size = 7;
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
  std::int32_t size = 0;
  ASSERT_TRUE(c.Size("f", size));  // the next reply is read in step
  EXPECT_EQ(size, static_cast<std::int32_t>(ScriptedPayload().size()));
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
  std::int32_t size = 0;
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

TEST_F(Scripted, StalledDataConnectionTimesOut) {
  Start("stall");
  ASSERT_TRUE(c.Connect());
  EXPECT_FALSE(c.Get("f", dir / "f"));
  EXPECT_FALSE(c.Connected());  // no final reply either: the connection is given up
}

TEST_F(Scripted, RefusalWhileWaitingForTheDataConnectionEndsTheWait) {
  Start("nodata");
  c.DataTimeoutMs = 60000;  // the refusal, not the time-out, must end the wait
  ASSERT_TRUE(c.Connect());
  EXPECT_FALSE(c.Get("f", dir / "f"));
  EXPECT_EQ(c.LastReplyCode(), 425);
  EXPECT_TRUE(c.Connected());
}

TEST_F(Scripted, ClosingReplyIsFatal) {
  Start("bye");
  ASSERT_TRUE(c.Connect());
  std::int32_t size = 0;
  EXPECT_FALSE(c.Size("f", size));
  EXPECT_EQ(size, -1);
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.disconnected, 1);
}

TEST(Connect, RefusedPortFails) {
  int port;
  {
    // A port that was just free: nothing listens on it any more.
    auto net = platform::NetContext::Create();
    auto listener = net->Listen("127.0.0.1", nullptr);
    ASSERT_TRUE(listener);
    port = listener->Port();
  }
  TFtpClient c;
  Events e;
  Watch(c, e);
  Login(c, port, "u", "p");
  EXPECT_FALSE(c.Connect());
  EXPECT_FALSE(c.Connected());
  EXPECT_EQ(e.connected, 0);
  EXPECT_EQ(e.disconnected, 0);
}

}  // namespace
