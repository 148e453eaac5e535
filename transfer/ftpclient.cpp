#include "transfer/ftpclient.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <vector>

#include "platform/datafile.h"
#include "platform/net.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// A reply longer than this is no FTP server talking.
constexpr std::size_t kMaxReply = 64 * 1024;

bool IsDigits(const std::string& s, std::size_t from, std::size_t count) {
  if (s.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A line break inside an argument would smuggle a second command to the server.
bool SafeArgument(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

std::string PortArgument(const std::string& address, std::uint16_t port) {
  if (address.find(':') != std::string::npos)
    return "EPRT |2|" + address + "|" + std::to_string(port) + "|";
  std::string hosts = address;
  for (char& c : hosts)
    if (c == '.') c = ',';
  return "PORT " + hosts + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

}  // namespace

TFtpClient::TFtpClient() : net_(platform::NetContext::Create()) {}

TFtpClient::~TFtpClient() {
  // Destruction is no disconnect: close without events or goodbyes.
  if (control_) control_->Close();
  control_.reset();
}

bool TFtpClient::Connected() const { return control_ && control_->IsOpen(); }

bool TFtpClient::Fail(const std::string& why) {
  error_ = why;
  return false;
}

bool TFtpClient::Fatal(const std::string& why) {
  CloseControl();
  return Fail(why);
}

void TFtpClient::CloseControl() {
  pending_.clear();
  if (!control_) return;
  control_->Close();
  control_.reset();
  if (OnDisconnected) OnDisconnected();
}

bool TFtpClient::SendLine(const std::string& line) {
  std::string wire = line + "\r\n";
  if (!control_ || !control_->Write(wire.data(), wire.size(), ReplyTimeoutMs))
    return Fatal("control connection lost while sending");
  return true;
}

// A reply ends on a line of its code followed by a blank; lines in between may say anything.
// What follows the end stays in pending_ for the next reply.
bool TFtpClient::ReadReply(Reply& reply) {
  reply = Reply();
  last_code_ = 0;
  std::string code;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
  std::size_t scanned = 0;
  for (;;) {
    std::size_t eol;
    while ((eol = pending_.find('\n', scanned)) != std::string::npos) {
      std::string line = pending_.substr(0, eol);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, eol + 1);
      scanned = 0;
      if (code.empty()) {
        if (!IsDigits(line, 0, 3) || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
          return Fatal("malformed reply: " + line);
        code = line.substr(0, 3);
      }
      if (!reply.text.empty()) reply.text += '\n';
      reply.text += line;
      if (reply.text.size() > kMaxReply) return Fatal("reply too long");
      if (line.compare(0, 3, code) == 0 && (line.size() == 3 || line[3] == ' ')) {
        reply.code = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
        last_code_ = reply.code;
        if (reply.code == 421) return Fatal("server closing: " + reply.text);
        return true;
      }
    }
    scanned = pending_.size();
    if (pending_.size() > kMaxReply) return Fatal("reply too long");
    if (!control_) return Fail("not connected");
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fatal("no reply in time");
    char buf[4096];
    long n = control_->Read(buf, sizeof buf, static_cast<int>(left.count()));
    if (n <= 0) return Fatal(n == 0 ? "server closed the connection" : "no reply in time");
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

bool TFtpClient::Command(const std::string& line, Reply& reply) {
  return SendLine(line) && ReadReply(reply);
}

bool TFtpClient::Connect() {
  if (control_) CloseControl();
  error_.clear();
  if (!SafeArgument(Username) || !SafeArgument(Password))
    return Fail("line break in user name or password");
  int port = Port == 0 ? 21 : Port;
  if (port < 0 || port > 65535) return Fail("bad port");
  std::string why;
  control_ = net_->Connect(Host, static_cast<std::uint16_t>(port), ConnectTimeoutMs, &why);
  if (!control_) return Fail("cannot connect: " + why);
  if (OnConnected) OnConnected();

  Reply r;
  if (!ReadReply(r)) return false;
  if (r.code == 120 && !ReadReply(r)) return false;  // "ready in a moment", then 220
  if (r.code != 220) return Fatal("no greeting: " + r.text);
  if (!Command("USER " + Username, r)) return false;
  if (r.code == 331) {
    if (!Command("PASS " + Password, r)) return false;
    if (r.code != 230 && r.code != 202) return Fatal("login refused: " + r.text);
  } else if (r.code != 230) {
    return Fatal("login refused: " + r.text);
  }
  if (!Command("TYPE I", r)) return false;
  if (r.code / 100 != 2) return Fatal("binary type refused: " + r.text);
  // The system type is asked for as the server's courtesy; its answer changes nothing.
  return Command("SYST", r);
}

bool TFtpClient::Size(const std::string& remotePath, std::int32_t& size) {
  size = -1;
  if (!Connected()) return Fail("not connected");
  if (!SafeArgument(remotePath)) return true;
  Reply r;
  if (!Command("SIZE " + remotePath, r)) return false;
  if (r.code != 213 || r.text.find('\n') != std::string::npos) return true;
  std::size_t from = 4, to = r.text.size();
  while (to > from && r.text[to - 1] == ' ') --to;
  if (r.text.size() < 5 || r.text[3] != ' ' || !IsDigits(r.text, from, to - from)) return true;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(r.text.data() + from, r.text.data() + to, value);
  if (ec == std::errc() && end == r.text.data() + to) size = value;
  return true;
}

void TFtpClient::Disconnect() {
  if (!control_) return;
  if (control_->IsOpen()) {
    Reply r;
    // Goodbye is a courtesy: whatever happens, the connection is closed below.
    if (SendLine("QUIT")) ReadReply(r);
  }
  CloseControl();
}

// Announces a port on the control connection's own address, sends the command and waits for
// the server to connect to it, while watching the control connection for a refusal.
std::unique_ptr<platform::TcpStream> TFtpClient::OpenData(const std::string& command) {
  early_final_.reset();
  std::string why;
  auto listener = net_->Listen(control_->LocalAddress(), &why);
  if (!listener) {
    Fail("cannot listen: " + why);
    return nullptr;
  }
  Reply r;
  if (!Command(PortArgument(listener->Address(), listener->Port()), r)) return nullptr;
  if (r.code / 100 != 2) {
    Fail("data port refused: " + r.text);
    return nullptr;
  }
  if (!Command(command, r)) return nullptr;
  if (r.code != 125 && r.code != 150) {
    Fail("transfer refused: " + r.text);
    return nullptr;
  }
  std::string server = control_->RemoteAddress();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DataTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A reply already buffered (a quick server's final word, or a refusal) is read without
    // waiting; once a completion has come, only the data connection is waited for.
    bool buffered = !pending_.empty();
    bool watch = !buffered && !early_final_;
    bool control_readable = false;
    auto data = listener->Accept(buffered ? 0 : static_cast<int>(std::max<long>(left.count(), 0)),
                                 watch ? control_.get() : nullptr, &control_readable);
    if (data) {
      // Only the server may deliver the data: anyone else who finds the port is turned away.
      if (data->RemoteAddress() == server) return data;
      data->Abort();
      continue;
    }
    if (buffered || control_readable) {
      if (!ReadReply(r)) return nullptr;
      // A server that has finished already has its data connection queued by now, even when
      // the socket layer shows it later than the reply.
      if (r.code / 100 == 2 && !early_final_) {
        early_final_ = r;
        continue;
      }
      Fail("transfer failed: " + r.text);
      return nullptr;
    }
    if (left.count() <= 0) {
      // The server's view of the transfer is unknown now; start afresh next time.
      Fatal("no data connection in time");
      return nullptr;
    }
  }
}

bool TFtpClient::FinalReply() {
  Reply r;
  if (early_final_) {
    r = *early_final_;
    early_final_.reset();
  } else if (!ReadReply(r)) {
    return false;
  }
  if (r.code != 226 && r.code != 250) return Fail("transfer failed: " + r.text);
  return true;
}

bool TFtpClient::Transfer(TWorkMode mode, const std::string& remotePath,
                          const std::string& localPath) {
  error_.clear();
  if (!Connected()) return Fail("not connected");
  if (!SafeArgument(remotePath)) return Fail("line break in remote path");
  bool reading = mode == TWorkMode::wmRead;
  platform::DataFile file;
  if (!(reading ? file.Create(localPath) : file.OpenRead(localPath)))
    return Fail("cannot open local file " + localPath);
  std::int64_t total = 0;
  if (!reading) file.Size(total);

  auto data = OpenData((reading ? "RETR " : "STOR ") + remotePath);
  if (!data) return false;
  if (OnWorkBegin) OnWorkBegin(mode, reading ? 0 : total);

  std::vector<char> buf(kChunk);
  std::int64_t moved = 0;
  bool ok = true;
  for (;;) {
    long n = reading ? data->Read(buf.data(), buf.size(), DataTimeoutMs)
                     : file.Read(buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      ok = Fail(reading ? "data connection broken or silent" : "cannot read local file");
      break;
    }
    auto size = static_cast<std::size_t>(n);
    if (!(reading ? file.Write(buf.data(), size) : data->Write(buf.data(), size, DataTimeoutMs))) {
      ok = Fail(reading ? "cannot write local file" : "data connection broken or silent");
      break;
    }
    moved += n;
    if (OnWork) OnWork(mode, moved);
  }
  // A broken store is reset, so the server does not take a part for the whole.
  if (ok)
    data->Close();
  else
    data->Abort();
  if (!file.Close() && ok) ok = Fail("cannot close local file");
  std::string why = error_;
  bool final_ok = FinalReply();
  if (!ok) error_ = why;
  return ok && final_ok;
}

bool TFtpClient::Get(const std::string& remotePath, const std::string& localPath) {
  return Transfer(TWorkMode::wmRead, remotePath, localPath);
}

bool TFtpClient::Put(const std::string& localPath, const std::string& remotePath) {
  return Transfer(TWorkMode::wmWrite, remotePath, localPath);
}
