// What a TLS stream is whatever library makes its records: a layer over a connected socket it
// owns. The socket's own matters (its addresses, a reset) go straight to it; the library
// adds the handshake, the records and the close_notify.
#pragma once
#include <memory>
#include <string>

#include "platform/deadline.h"
#include "platform/net.h"

namespace platform {

class TlsStream : public TcpStream {
 public:
  explicit TlsStream(std::unique_ptr<TcpStream> raw) : raw_(std::move(raw)) {}
  ~TlsStream() override { Abort(); }

  std::string LocalAddress() const final { return raw_ ? raw_->LocalAddress() : ""; }
  std::string RemoteAddress() const final { return raw_ ? raw_->RemoteAddress() : ""; }
  bool IsOpen() const final { return raw_ && raw_->IsOpen(); }

  void Close() final {
    if (!raw_) return;
    if (raw_->IsOpen()) {
      SayGoodbye(Deadline(kCloseTimeoutMs));
      raw_->Close();
    }
    raw_.reset();
  }

  void Abort() final {
    if (!raw_) return;
    raw_->Abort();
    raw_.reset();
  }

  TcpStream& Socket() final { return raw_ ? raw_->Socket() : *this; }

  // Gives the socket back, for a caller that closes it itself.
  std::unique_ptr<TcpStream> Release() { return std::move(raw_); }

 protected:
  // Sends the close_notify and reads to the socket's end: a socket closed with unread bytes
  // (the peer's close_notify, or a session ticket sent after the handshake) is reset, and the
  // peer may take the reset for a broken upload.
  virtual void SayGoodbye(Clock::time_point deadline) = 0;

  std::unique_ptr<TcpStream> raw_;

 private:
  // A close_notify is a courtesy to the peer: a peer that does not take it is not waited for.
  static constexpr int kCloseTimeoutMs = 2000;
};

}  // namespace platform
