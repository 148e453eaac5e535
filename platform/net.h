// TCP sockets with time-outs, for the FTP client. Everything made from one NetContext is
// driven by the calling thread only; no operation waits longer than the time-out it is given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// Why a connection could not be made, as a caller tells it to a user.
struct NetError {
  // kNameTimedOut: no name server answered within the time-out.
  enum Kind { kNone, kRefused, kTimedOut, kHostNotFound, kNameTimedOut, kOther };
  Kind kind = kNone;
  std::string message;  // the system's own words
};

class TcpStream {
 public:
  virtual ~TcpStream() = default;

  static constexpr long kTimedOut = -2;
  // Bytes read (> 0), 0 at the peer's orderly end, kTimedOut when nothing came within
  // timeout_ms, -1 on an error (a reset connection).
  virtual long Read(char* data, std::size_t size, int timeout_ms) = 0;
  // False when not everything could be sent within timeout_ms, or on an error.
  virtual bool Write(const char* data, std::size_t size, int timeout_ms) = 0;
  // The numeric local address of the connection ("127.0.0.1"), empty when closed.
  virtual std::string LocalAddress() const = 0;
  virtual std::string RemoteAddress() const = 0;
  virtual bool IsOpen() const = 0;
  // Orderly close: the peer reads to the end of what was sent.
  virtual void Close() = 0;
  // Close with a reset, so the peer sees a broken transfer rather than a complete one.
  virtual void Abort() = 0;

  // The socket underneath, for TcpListener::Accept to watch; a layer on top (TLS) returns the
  // stream it runs on.
  virtual TcpStream& Socket() { return *this; }
  // True when bytes already taken from the socket wait to be read, which watching the socket
  // would not show.
  virtual bool Buffered() const { return false; }
};

class TcpListener {
 public:
  virtual ~TcpListener() = default;

  // Port and numeric address the listener was bound to.
  virtual std::uint16_t Port() const = 0;
  virtual std::string Address() const = 0;

  // Waits for one incoming connection. When `watch` is given and it has data to read before
  // a connection comes, returns null with watch_readable set, so a caller can read an error
  // reply instead of waiting out the time-out. A pending connection wins over the watch.
  virtual std::unique_ptr<TcpStream> Accept(int timeout_ms, TcpStream* watch,
                                            bool* watch_readable) = 0;
};

// Owns what the streams and listeners made from it run on: it must outlive them.
class NetContext {
 public:
  virtual ~NetContext() = default;
  static std::unique_ptr<NetContext> Create();

  // Null on failure, with the reason in error when it is given. The time-out covers the name
  // look-up too.
  virtual std::unique_ptr<TcpStream> Connect(const std::string& host, std::uint16_t port,
                                             int timeout_ms, NetError* error) = 0;
  // Listens on the numeric address with a port the system picks.
  virtual std::unique_ptr<TcpListener> Listen(const std::string& address,
                                              NetError* error) = 0;
};

}  // namespace platform
