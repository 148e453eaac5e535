// The system's FTP client: one control connection, active-mode binary transfers between a
// server file and a local file, with progress events. Every wait is bounded by a time-out,
// so a silent server cannot hold the caller for ever. Failures are returned, never raised.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class NetContext;
class TcpStream;
}  // namespace platform

enum class TWorkMode { wmRead, wmWrite };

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

  int ConnectTimeoutMs = 30000;
  int ReplyTimeoutMs = 30000;
  int DataTimeoutMs = 30000;  // longest silence on a data connection, and wait for it to open

  // Connected fires when the control connection opens, Disconnected when an open one closes
  // (by Disconnect or because of a failure). WorkBegin fires when data starts to flow, Work
  // after each chunk with the bytes moved so far.
  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;
  std::function<void(TWorkMode mode, std::int64_t countMax)> OnWorkBegin;
  std::function<void(TWorkMode mode, std::int64_t count)> OnWork;

  // Opens the control connection and logs in (USER, PASS when asked, TYPE I, SYST). On
  // failure the connection is closed again.
  bool Connect();
  // False when the connection failed. Otherwise size is the server's "213" answer, or -1
  // when there is none or it does not fit a 32-bit signed integer.
  bool Size(const std::string& remotePath, std::int32_t& size);
  // Retrieves into localPath, created or replaced; on failure it keeps what came.
  bool Get(const std::string& remotePath, const std::string& localPath);
  // Stores localPath on the server under remotePath, replacing what is there.
  bool Put(const std::string& localPath, const std::string& remotePath);
  bool Connected() const;
  // Says goodbye when it can, then closes.
  void Disconnect();

  // Why the last operation failed, for diagnostics.
  const std::string& LastError() const { return error_; }
  // The code of the last reply read, 0 when none.
  int LastReplyCode() const { return last_code_; }

 private:
  struct Reply {
    int code = 0;
    std::string text;  // every line, without line ends
  };

  bool ReadReply(Reply& reply);
  bool SendLine(const std::string& line);
  bool Command(const std::string& line, Reply& reply);
  bool Transfer(TWorkMode mode, const std::string& remotePath, const std::string& localPath);
  std::unique_ptr<platform::TcpStream> OpenData(const std::string& command);
  bool FinalReply();
  bool Fail(const std::string& why);
  bool Fatal(const std::string& why);
  void CloseControl();

  std::unique_ptr<platform::NetContext> net_;
  std::unique_ptr<platform::TcpStream> control_;
  std::string pending_;  // bytes read from the control connection past the last reply
  // A completion reply that came before the data connection could be taken (a quick server
  // on a slow socket layer); the transfer's final reply.
  std::optional<Reply> early_final_;
  std::string error_;
  int last_code_ = 0;
};
