// The system's FTP client: one control connection, binary transfers between a server file and
// a local file over active or passive data connections, with progress events. Every wait is
// bounded by a time-out, so a silent server cannot hold the caller for ever. Failures are
// returned, never raised.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class NetContext;
class TcpStream;
class TlsClient;
struct NetError;
struct TlsError;
}  // namespace platform

enum class TWorkMode { wmRead, wmWrite };

// Why the last operation failed.
struct TFtpFailure {
  enum Kind {
    kNone,
    kReply,         // the server answered with a refusal
    kRefused,       // a connection was refused
    kTimedOut,      // the server or the network stayed silent past a time-out
    kHostNotFound,  // the host name has no address
    kClosed,        // the server closed the control connection
    kNetwork,       // any other network error
    kShort,         // the data ended before the size the server announced
    kLocalFile,     // the local file could not be opened, read or written
    kInvalid,       // nothing was sent: an argument the protocol cannot carry
    kTls            // TLS could not be had, or the server failed its verification
  };
  Kind kind = kNone;
  std::string text;  // for the user: the server's reply with its code, or what went wrong
};

class TFtpClient {
 public:
  TFtpClient();
  ~TFtpClient();
  TFtpClient(const TFtpClient&) = delete;
  TFtpClient& operator=(const TFtpClient&) = delete;

  std::string Host;
  std::string Username;
  std::string Password;
  int Port = 21;  // 0 means 21
  // Active mode announces a port for the server to connect to; passive mode (EPSV, then PASV)
  // connects to the server. A transfer whose mode the server refuses is tried once in the
  // other mode.
  bool Passive = false;
  // Explicit TLS (AUTH TLS): the control connection is secured before anything else is sent,
  // and every data connection once it opens (PBSZ 0, PROT P). The server is verified against
  // the system's trust store and Host, or, when TlsFingerprint is set, against that: the
  // SHA-256 of its certificate in hexadecimal, colons and blanks allowed.
  bool Tls = false;
  std::string TlsFingerprint;

  int ConnectTimeoutMs = 30000;
  int ReplyTimeoutMs = 30000;
  int DataTimeoutMs = 30000;  // longest silence on a data connection, and wait for it to open
  // The goodbye is a courtesy: a server that ignores it is left. The same short wait serves
  // the final reply after a broken data connection, so a failure costs one time-out, not two.
  int QuitTimeoutMs = 3000;

  // Connected fires when the control connection opens, Disconnected when an open one closes
  // (by Disconnect or because of a failure). WorkBegin fires when data starts to flow, Work
  // after each chunk with the bytes moved so far. Fallback fires when a transfer is tried again
  // in the other mode, with the mode now used and the refusal.
  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;
  std::function<void(TWorkMode mode, std::int64_t countMax)> OnWorkBegin;
  std::function<void(TWorkMode mode, std::int64_t count)> OnWork;
  std::function<void(bool passive, const std::string& refusal)> OnFallback;

  // Opens the control connection and logs in (USER, PASS when asked, TYPE I, SYST). On
  // failure the connection is closed again.
  bool Connect();
  // False when the connection failed. Otherwise size is the server's "213" answer, or -1
  // when there is none or it is no byte count.
  bool Size(const std::string& remotePath, std::int64_t& size);
  // Retrieves into localPath, created or replaced; on failure it keeps what came. When
  // expected is not negative, fewer bytes than that are a failure (a cut transfer).
  bool Get(const std::string& remotePath, const std::string& localPath,
           std::int64_t expected = -1);
  // Stores localPath on the server under remotePath, replacing what is there.
  bool Put(const std::string& localPath, const std::string& remotePath);
  bool Connected() const;
  // Says goodbye when it can, then closes.
  void Disconnect();

  // Why the last operation failed; the password never shows in it.
  const TFtpFailure& LastFailure() const { return failure_; }
  const std::string& LastError() const { return failure_.text; }
  // The code of the last reply read, 0 when none.
  int LastReplyCode() const { return last_code_; }

 private:
  struct Reply {
    int code = 0;
    std::string text;  // every line, without line ends
  };

  bool ReadReply(Reply& reply, int timeout_ms);
  bool ReadReply(Reply& reply) { return ReadReply(reply, ReplyTimeoutMs); }
  bool SendLine(const std::string& line);
  bool Command(const std::string& line, Reply& reply);
  bool Transfer(TWorkMode mode, const std::string& remotePath, const std::string& localPath,
                std::int64_t expected);
  std::unique_ptr<platform::TcpStream> OpenData(const std::string& command, bool passive,
                                                bool& mode_refused);
  std::unique_ptr<platform::TcpStream> OpenActive(const std::string& command,
                                                  bool& mode_refused);
  std::unique_ptr<platform::TcpStream> OpenPassive(bool& mode_refused);
  bool FinalReply(int timeout_ms);
  bool Fail(TFtpFailure::Kind kind, const std::string& text);
  bool ReplyFailure(const Reply& reply);
  bool FatalReply(const Reply& reply);
  bool NetFailure(const platform::NetError& error, const std::string& where);
  bool TlsFailure(const platform::TlsError& error);
  bool StartTls();
  bool Fatal(TFtpFailure::Kind kind, const std::string& text);
  void CloseControl();

  std::unique_ptr<platform::NetContext> net_;
  std::unique_ptr<platform::TcpStream> control_;
  std::unique_ptr<platform::TlsClient> tls_;  // set while the connection uses TLS
  std::string pending_;  // bytes read from the control connection past the last reply
  // A completion reply that came before the data connection could be taken (a quick server
  // on a slow socket layer); the transfer's final reply.
  std::optional<Reply> early_final_;
  TFtpFailure failure_;
  int last_code_ = 0;
};
