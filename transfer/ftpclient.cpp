#include "transfer/ftpclient.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <vector>

#include "platform/ascii.h"
#include "platform/file.h"
#include "platform/net.h"
#include "platform/tls.h"

namespace {

constexpr std::size_t kChunk = 1024 * 1024;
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

// The port of a "229 ... (|||port|)" reply; 0 when it holds none.
std::uint16_t EpsvPort(const std::string& text) {
  std::size_t open = text.find('(');
  if (open == std::string::npos || text.size() < open + 6) return 0;
  char d = text[open + 1];
  if (text[open + 2] != d || text[open + 3] != d) return 0;
  std::size_t from = open + 4, to = text.find(d, from);
  if (to == std::string::npos || to == from || to - from > 5 || !IsDigits(text, from, to - from))
    return 0;
  int port = std::stoi(text.substr(from, to - from));
  return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

// The port of a "227 ... (h1,h2,h3,h4,p1,p2)" reply; 0 when it holds none. The address is
// not taken: the data connection goes to the server already talked to.
std::uint16_t PasvPort(const std::string& text) {
  std::size_t i = 4;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  int numbers[6];
  for (int k = 0; k < 6; ++k) {
    if (k > 0) {
      if (i >= text.size() || text[i] != ',') return 0;
      ++i;
    }
    std::size_t from = i;
    while (i < text.size() && i - from < 3 && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == from) return 0;
    numbers[k] = std::stoi(text.substr(from, i - from));
    if (numbers[k] > 255) return 0;
  }
  int port = numbers[4] * 256 + numbers[5];
  return port > 0 ? static_cast<std::uint16_t>(port) : 0;
}

// A reply as one line for the user: its lines joined by blanks.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::string PortArgument(const std::string& address, std::uint16_t port) {
  if (address.find(':') != std::string::npos)
    return "EPRT |2|" + address + "|" + std::to_string(port) + "|";
  std::string hosts = address;
  for (char& c : hosts)
    if (c == '.') c = ',';
  return "PORT " + hosts + "," + std::to_string(port / 256) + "," + std::to_string(port % 256);
}

// A SHA-256 fingerprint as people copy it: hexadecimal, in pairs with colons or blanks or
// without; false when it is not 32 bytes.
bool ParseFingerprint(const std::string& text, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  int high = -1;
  for (char c : text) {
    if (c == ':' || c == ' ') continue;
    const int v = platform::HexDigitValue(c);
    if (v < 0) return false;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return high < 0 && bytes.size() == 32;
}

}  // namespace

TFtpClient::TFtpClient() : net_(platform::NetContext::Create()) {}

TFtpClient::~TFtpClient() {
  // Destruction is no disconnect: close without events or goodbyes.
  if (control_) control_->Close();
  control_.reset();
}

bool TFtpClient::Connected() const { return control_ && control_->IsOpen(); }

bool TFtpClient::Fail(TFtpFailure::Kind kind, const std::string& text) {
  failure_.kind = kind;
  failure_.text = text;
  // A server may echo what it was sent; the password stays out of what is shown and logged.
  // Only where it stands as a word of its own, so a short password does not blot out the rest.
  auto inside_word = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
  std::size_t from = 0;
  std::size_t at;
  while (!Password.empty() && (at = failure_.text.find(Password, from)) != std::string::npos) {
    std::size_t end = at + Password.size();
    if ((at > 0 && inside_word(failure_.text[at - 1])) ||
        (end < failure_.text.size() && inside_word(failure_.text[end]))) {
      from = at + 1;
      continue;
    }
    failure_.text.replace(at, Password.size(), "***");
    from = at + 3;
  }
  return false;
}

bool TFtpClient::ReplyFailure(const Reply& reply) {
  return Fail(TFtpFailure::kReply, "serveren svarte " + OneLine(reply.text));
}

bool TFtpClient::NetFailure(const platform::NetError& error, const std::string& where) {
  switch (error.kind) {
    case platform::NetError::kRefused:
      return Fail(TFtpFailure::kRefused, "tilkoblingen til " + where + " ble avvist");
    case platform::NetError::kTimedOut:
      return Fail(TFtpFailure::kTimedOut, "tidsavbrudd, fikk ingen forbindelse med " + where);
    case platform::NetError::kNameTimedOut:
      return Fail(TFtpFailure::kTimedOut,
                  "tidsavbrudd, ingen navnetjener svarte for verten " + Host);
    case platform::NetError::kHostNotFound:
      return Fail(TFtpFailure::kHostNotFound,
                  "fant ikke verten " + Host + " (" + error.message + ")");
    default:
      return Fail(TFtpFailure::kNetwork, "nettverksfeil mot " + where + ": " + error.message);
  }
}

bool TFtpClient::TlsFailure(const platform::TlsError& error) {
  auto why = [&](const std::string& text) {
    return error.message.empty() ? text : text + " (" + error.message + ")";
  };
  switch (error.kind) {
    case platform::TlsError::kUntrusted:
      return Fail(TFtpFailure::kTls, why("serverens sertifikat er ikke klarert"));
    case platform::TlsError::kNameMismatch:
      return Fail(TFtpFailure::kTls, "serverens sertifikat gjelder ikke for " + Host);
    case platform::TlsError::kPinMismatch:
      return Fail(TFtpFailure::kTls,
                  "serverens sertifikat har et annet fingeravtrykk enn det som er lagret");
    case platform::TlsError::kTimedOut:
      return Fail(TFtpFailure::kTimedOut, "tidsavbrudd under TLS-forhandlingen");
    default:
      return Fail(TFtpFailure::kTls, why("TLS-forhandlingen mislyktes"));
  }
}

bool TFtpClient::Fatal(TFtpFailure::Kind kind, const std::string& text) {
  CloseControl();
  return Fail(kind, text);
}

bool TFtpClient::FatalReply(const Reply& reply) {
  CloseControl();
  return ReplyFailure(reply);
}

void TFtpClient::CloseControl() {
  pending_.clear();
  early_final_.reset();
  if (!control_) return;
  control_->Close();
  control_.reset();
  if (OnDisconnected) OnDisconnected();
}

bool TFtpClient::SendLine(const std::string& line) {
  std::string wire = line + "\r\n";
  if (!control_ || !control_->Write(wire.data(), wire.size(), ReplyTimeoutMs))
    return Fatal(TFtpFailure::kNetwork, "nettverksfeil, forbindelsen ble brutt under sending");
  return true;
}

// A reply ends on a line of its code followed by a blank; lines in between may say anything.
// What follows the end stays in pending_ for the next reply.
bool TFtpClient::ReadReply(Reply& reply, int timeout_ms) {
  reply = Reply();
  last_code_ = 0;
  std::string code;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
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
          return Fatal(TFtpFailure::kInvalid, "ugyldig svar fra serveren: " + line);
        code = line.substr(0, 3);
      }
      if (!reply.text.empty()) reply.text += '\n';
      reply.text += line;
      if (reply.text.size() > kMaxReply)
        return Fatal(TFtpFailure::kInvalid, "for langt svar fra serveren");
      if (line.compare(0, 3, code) == 0 && (line.size() == 3 || line[3] == ' ')) {
        reply.code = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
        last_code_ = reply.code;
        if (reply.code == 421) return FatalReply(reply);
        return true;
      }
    }
    scanned = pending_.size();
    if (pending_.size() > kMaxReply)
      return Fatal(TFtpFailure::kInvalid, "for langt svar fra serveren");
    if (!control_) return Fail(TFtpFailure::kClosed, "ikke tilkoblet");
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    char buf[4096];
    long n = left.count() <= 0 ? platform::TcpStream::kTimedOut
                               : control_->Read(buf, sizeof buf, static_cast<int>(left.count()));
    if (n == 0) return Fatal(TFtpFailure::kClosed, "serveren lukket forbindelsen");
    if (n == platform::TcpStream::kTimedOut)
      return Fatal(TFtpFailure::kTimedOut, "tidsavbrudd, serveren svarte ikke");
    if (n < 0) return Fatal(TFtpFailure::kNetwork, "nettverksfeil, forbindelsen ble brutt");
    pending_.append(buf, static_cast<std::size_t>(n));
  }
}

bool TFtpClient::Command(const std::string& line, Reply& reply) {
  return SendLine(line) && ReadReply(reply);
}

bool TFtpClient::Connect() {
  if (control_) CloseControl();
  failure_ = TFtpFailure();
  if (!SafeArgument(Username) || !SafeArgument(Password))
    return Fail(TFtpFailure::kInvalid, "linjeskift i brukernavn eller passord");
  int port = Port == 0 ? 21 : Port;
  if (port < 0 || port > 65535)
    return Fail(TFtpFailure::kInvalid, "ugyldig port " + std::to_string(port));
  // What TLS needs is made ready before the server is called, so a missing piece costs
  // nothing on the network.
  tls_.reset();
  if (Tls) {
    std::vector<std::uint8_t> pin;
    if (!TlsFingerprint.empty() && !ParseFingerprint(TlsFingerprint, pin))
      return Fail(TFtpFailure::kTls,
                  "fingeravtrykket i oppsettet er ikke en SHA-256-verdi (64 heksadesimale sifre)");
    platform::TlsError tls_why;
    tls_ = platform::TlsClient::Create(Host, pin, &tls_why);
    if (!tls_) return TlsFailure(tls_why);
  }
  platform::NetError why;
  control_ = net_->Connect(Host, static_cast<std::uint16_t>(port), ConnectTimeoutMs, &why);
  if (!control_) return NetFailure(why, Host + ":" + std::to_string(port));
  if (OnConnected) OnConnected();

  Reply r;
  if (!ReadReply(r)) return false;
  if (r.code == 120 && !ReadReply(r)) return false;  // "ready in a moment", then 220
  if (r.code != 220) return FatalReply(r);
  if (tls_ && !StartTls()) return false;
  if (!Command("USER " + Username, r)) return false;
  if (r.code == 331) {
    if (!Command("PASS " + Password, r)) return false;
    if (r.code != 230 && r.code != 202) return FatalReply(r);
  } else if (r.code != 230) {
    return FatalReply(r);
  }
  if (tls_) {
    // Data connections in TLS too; the buffer size is 0, as it is for any stream protocol.
    if (!Command("PBSZ 0", r)) return false;
    if (r.code / 100 != 2) return FatalReply(r);
    if (!Command("PROT P", r)) return false;
    if (r.code / 100 != 2) return FatalReply(r);
  }
  if (!Command("TYPE I", r)) return false;
  if (r.code / 100 != 2) return FatalReply(r);
  // The system type is asked for as the server's courtesy; its answer changes nothing.
  return Command("SYST", r);
}

// AUTH TLS, then the handshake: the only command sent in clear text.
bool TFtpClient::StartTls() {
  Reply r;
  if (!Command("AUTH TLS", r)) return false;
  if (r.code != 234) {
    CloseControl();
    return Fail(TFtpFailure::kTls, "serveren tilbyr ikke TLS (svarte " + OneLine(r.text) + ")");
  }
  // Anything after the go-ahead came in clear text and would pass for a reply under TLS.
  if (!pending_.empty())
    return Fatal(TFtpFailure::kTls, "serveren sendte ukryptert tekst etter AUTH TLS");
  platform::TlsError why;
  if (tls_->Secure(control_, ReplyTimeoutMs, &why)) return true;
  CloseControl();
  return TlsFailure(why);
}

bool TFtpClient::Size(const std::string& remotePath, std::int64_t& size) {
  size = -1;
  failure_ = TFtpFailure();
  if (!Connected()) return Fail(TFtpFailure::kClosed, "ikke tilkoblet");
  if (!SafeArgument(remotePath)) return true;
  Reply r;
  if (!Command("SIZE " + remotePath, r)) return false;
  if (r.code != 213 || r.text.find('\n') != std::string::npos) return true;
  std::size_t from = 4, to = r.text.size();
  while (to > from && r.text[to - 1] == ' ') --to;
  if (r.text.size() < 5 || r.text[3] != ' ' || !IsDigits(r.text, from, to - from)) return true;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(r.text.data() + from, r.text.data() + to, value);
  if (ec == std::errc() && end == r.text.data() + to) size = value;
  return true;
}

void TFtpClient::Disconnect() {
  if (!control_) return;
  if (control_->IsOpen()) {
    // Goodbye is a courtesy: whatever happens, the connection is closed below, and the
    // failure of the operation before stays the one reported.
    TFtpFailure kept = failure_;
    Reply r;
    if (SendLine("QUIT")) ReadReply(r, std::min(QuitTimeoutMs, ReplyTimeoutMs));
    failure_ = kept;
  }
  CloseControl();
}

std::unique_ptr<platform::TcpStream> TFtpClient::OpenData(const std::string& command,
                                                          bool passive, bool& mode_refused) {
  mode_refused = false;
  early_final_.reset();
  if (!passive) return OpenActive(command, mode_refused);
  auto data = OpenPassive(mode_refused);
  if (!data) return nullptr;
  Reply r;
  if (!Command(command, r)) return nullptr;
  // A server that has sent everything may say so at once.
  if (r.code / 100 == 2) {
    early_final_ = r;
  } else if (r.code != 125 && r.code != 150) {
    data->Abort();
    ReplyFailure(r);
    return nullptr;
  }
  return data;
}

// Asks for the server's data port (EPSV, then PASV) and connects to it on the control
// connection's peer.
std::unique_ptr<platform::TcpStream> TFtpClient::OpenPassive(bool& mode_refused) {
  Reply r;
  if (!Command("EPSV", r)) return nullptr;
  std::uint16_t port = r.code == 229 ? EpsvPort(r.text) : 0;
  if (port == 0) {
    if (!Command("PASV", r)) return nullptr;
    port = r.code == 227 ? PasvPort(r.text) : 0;
    if (port == 0) {
      mode_refused = true;
      ReplyFailure(r);
      return nullptr;
    }
  }
  std::string server = control_->RemoteAddress();
  platform::NetError why;
  auto data = net_->Connect(server, port, DataTimeoutMs, &why);
  if (!data) NetFailure(why, server + ":" + std::to_string(port));
  return data;
}

// Announces a port on the control connection's own address, sends the command and waits for
// the server to connect to it, while watching the control connection for a refusal.
std::unique_ptr<platform::TcpStream> TFtpClient::OpenActive(const std::string& command,
                                                            bool& mode_refused) {
  platform::NetError why;
  auto listener = net_->Listen(control_->LocalAddress(), &why);
  if (!listener) {
    Fail(TFtpFailure::kNetwork, "kan ikke lytte etter datatilkobling: " + why.message);
    return nullptr;
  }
  Reply r;
  if (!Command(PortArgument(listener->Address(), listener->Port()), r)) return nullptr;
  if (r.code / 100 != 2) {
    mode_refused = r.code / 100 == 5;
    ReplyFailure(r);
    return nullptr;
  }
  if (!Command(command, r)) return nullptr;
  if (r.code != 125 && r.code != 150) {
    // 425: the server could not connect back.
    mode_refused = r.code == 425;
    ReplyFailure(r);
    return nullptr;
  }
  std::string server = control_->RemoteAddress();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(DataTimeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A reply already buffered (a quick server's final word, or a refusal) is read without
    // waiting; once a completion has come, only the data connection is waited for.
    bool buffered = !pending_.empty() || control_->Buffered();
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
      mode_refused = r.code == 425;
      ReplyFailure(r);
      return nullptr;
    }
    if (left.count() <= 0) {
      // The server's view of the transfer is unknown now; start afresh next time.
      Fatal(TFtpFailure::kTimedOut, "tidsavbrudd, serveren åpnet ingen datatilkobling");
      return nullptr;
    }
  }
}

bool TFtpClient::FinalReply(int timeout_ms) {
  Reply r;
  if (early_final_) {
    r = *early_final_;
    early_final_.reset();
  } else if (!ReadReply(r, timeout_ms)) {
    return false;
  }
  if (r.code != 226 && r.code != 250) return ReplyFailure(r);
  return true;
}

bool TFtpClient::Transfer(TWorkMode mode, const std::string& remotePath,
                          const std::string& localPath, std::int64_t expected) {
  failure_ = TFtpFailure();
  if (!Connected()) return Fail(TFtpFailure::kClosed, "ikke tilkoblet");
  if (!SafeArgument(remotePath)) return Fail(TFtpFailure::kInvalid, "linjeskift i filnavnet");
  bool reading = mode == TWorkMode::wmRead;
  platform::File file;
  if (file.Open(localPath, reading ? platform::FileMode::kCreate : platform::FileMode::kRead) != 0)
    return Fail(TFtpFailure::kLocalFile, "kan ikke åpne den lokale filen " + localPath);
  std::int64_t total = 0;
  if (!reading) file.Size(total);

  const std::string command = (reading ? "RETR " : "STOR ") + remotePath;
  bool passive = Passive, mode_refused = false;
  auto data = OpenData(command, passive, mode_refused);
  if (!data && mode_refused && Connected()) {
    passive = !passive;
    if (OnFallback) OnFallback(passive, failure_.text);
    data = OpenData(command, passive, mode_refused);
  }
  if (!data) return false;
  bool ok = true;
  if (tls_) {
    platform::TlsError why;
    if (!tls_->Secure(data, DataTimeoutMs, &why)) ok = TlsFailure(why);
  }
  if (ok && OnWorkBegin) OnWorkBegin(mode, reading ? 0 : total);

  std::vector<char> buf(kChunk);
  std::int64_t moved = 0;
  while (ok) {
    long n = reading ? data->Read(buf.data(), buf.size(), DataTimeoutMs)
                     : file.Read(buf.data(), buf.size());
    if (n == 0) break;
    if (n < 0) {
      if (!reading)
        ok = Fail(TFtpFailure::kLocalFile, "kan ikke lese den lokale filen " + localPath);
      else if (n == platform::TcpStream::kTimedOut)
        ok = Fail(TFtpFailure::kTimedOut, "tidsavbrudd, dataforbindelsen stoppet opp");
      else
        ok = Fail(TFtpFailure::kNetwork, "nettverksfeil, dataforbindelsen ble brutt");
      break;
    }
    auto size = static_cast<std::size_t>(n);
    if (reading && file.Write(buf.data(), size) != 0) {
      ok = Fail(TFtpFailure::kLocalFile, "kan ikke skrive til den lokale filen " + localPath);
      break;
    }
    if (!reading && !data->Write(buf.data(), size, DataTimeoutMs)) {
      ok = Fail(TFtpFailure::kNetwork, "nettverksfeil eller tidsavbrudd, dataforbindelsen brøt");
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
  if (file.Close() != 0 && ok)
    ok = Fail(TFtpFailure::kLocalFile, "kan ikke lukke den lokale filen " + localPath);
  TFtpFailure why = failure_;
  // After a broken data connection the server's word is only waited for briefly: a server
  // that stalled the data is unlikely to answer, and its silence then closes the connection.
  bool final_ok = FinalReply(ok ? ReplyTimeoutMs : std::min(QuitTimeoutMs, ReplyTimeoutMs));
  if (!ok) failure_ = why;
  if (ok && final_ok && expected >= 0 && moved < expected)
    return Fail(TFtpFailure::kShort, "overføringen stoppet etter " + std::to_string(moved) +
                                         " av " + std::to_string(expected) + " byte");
  return ok && final_ok;
}

bool TFtpClient::Get(const std::string& remotePath, const std::string& localPath,
                     std::int64_t expected) {
  return Transfer(TWorkMode::wmRead, remotePath, localPath, expected);
}

bool TFtpClient::Put(const std::string& localPath, const std::string& remotePath) {
  return Transfer(TWorkMode::wmWrite, remotePath, localPath, -1);
}
