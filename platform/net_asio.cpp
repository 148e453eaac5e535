// The socket service on Asio, which runs on POSIX and Winsock alike. Every operation is
// started asynchronously and the context is run up to the deadline; an operation still
// pending then is cancelled and its handler run before we return, so no handler outlives
// the buffers it refers to. Asio sends with MSG_NOSIGNAL where the OS has it, so a peer
// that goes away cannot end the process with SIGPIPE.
#include <asio.hpp>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/deadline.h"
#include "platform/net.h"

namespace platform {
namespace {

using asio::ip::tcp;

// Runs handlers until done() holds or the deadline passes; then, unless every handler started
// has run (settled()), cancels what is left and drains it. True when done() held before the
// deadline. A settled context is left alone: on Windows a cancel and the run of an idle
// context each cost a call into the system (CancelIoEx; a stop packet posted to the
// completion port and taken off it again), for every chunk a transfer moves.
template <class Done, class Settled, class Cancel>
bool RunUntil(asio::io_context& io, Clock::time_point deadline, Done done, Settled settled,
              Cancel cancel) {
  io.restart();
  while (!done())
    if (io.run_one_until(deadline) == 0) break;
  bool in_time = done();
  if (!settled()) {
    cancel();
    io.restart();
    io.run();
  }
  return in_time;
}

// For a single operation, settled when done.
template <class Done, class Cancel>
bool RunUntil(asio::io_context& io, Clock::time_point deadline, Done done, Cancel cancel) {
  return RunUntil(io, deadline, done, done, cancel);
}

// The system's name look-up cannot be cancelled and waits as long as the resolver is set up
// to (seconds per name server and try). It runs on a thread of its own that the caller stops
// waiting for at the deadline; a late answer is dropped by the thread itself.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  asio::error_code ec;
  tcp::resolver::results_type results;
};

bool Resolve(const std::string& host, std::uint16_t port, Clock::time_point deadline,
             tcp::resolver::results_type& results, asio::error_code& ec) {
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host, port] {
      asio::io_context io;
      tcp::resolver resolver(io);
      asio::error_code e;
      auto r = resolver.resolve(host, std::to_string(port), e);
      std::lock_guard<std::mutex> lock(lookup->mutex);
      lookup->ec = e;
      lookup->results = std::move(r);
      lookup->done = true;
      lookup->done_cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    ec = asio::error::no_memory;
    return false;
  }
  std::unique_lock<std::mutex> lock(lookup->mutex);
  if (!lookup->done_cv.wait_until(lock, deadline, [&] { return lookup->done; })) return false;
  ec = lookup->ec;
  results = lookup->results;
  return true;
}

class AsioStream final : public TcpStream {
 public:
  AsioStream(asio::io_context& io, tcp::socket socket) : io_(io), socket_(std::move(socket)) {
    asio::error_code ec;
    socket_.set_option(tcp::no_delay(true), ec);
  }
  ~AsioStream() override { Close(); }

  long Read(char* data, std::size_t size, int timeout_ms) override {
    if (!socket_.is_open()) return -1;
    asio::error_code ec;
    std::size_t got = 0;
    bool done = false;
    socket_.async_read_some(asio::buffer(data, size), [&](const asio::error_code& e, std::size_t n) {
      ec = e;
      got = n;
      done = true;
    });
    bool in_time = RunUntil(io_, Deadline(timeout_ms), [&] { return done; }, [&] { Cancel(); });
    if (!in_time) return kTimedOut;
    if (ec == asio::error::eof) return 0;
    if (ec) return -1;
    return static_cast<long>(got);
  }

  bool Write(const char* data, std::size_t size, int timeout_ms) override {
    if (!socket_.is_open()) return false;
    asio::error_code ec;
    bool done = false;
    // All that is left in every send: Asio's own condition would cut the buffer into sends
    // of 64 KiB, each a round of its own through the system.
    auto rest = [size](const asio::error_code& e, std::size_t sent) -> std::size_t {
      return e ? 0 : size - sent;
    };
    asio::async_write(socket_, asio::buffer(data, size), rest,
                      [&](const asio::error_code& e, std::size_t) {
                        ec = e;
                        done = true;
                      });
    bool in_time = RunUntil(io_, Deadline(timeout_ms), [&] { return done; }, [&] { Cancel(); });
    return in_time && !ec;
  }

  std::string LocalAddress() const override {
    asio::error_code ec;
    auto ep = socket_.local_endpoint(ec);
    return ec ? std::string() : ep.address().to_string();
  }

  std::string RemoteAddress() const override {
    asio::error_code ec;
    auto ep = socket_.remote_endpoint(ec);
    return ec ? std::string() : ep.address().to_string();
  }

  bool IsOpen() const override { return socket_.is_open(); }

  void Close() override {
    if (!socket_.is_open()) return;
    asio::error_code ec;
    socket_.shutdown(tcp::socket::shutdown_both, ec);
    socket_.close(ec);
  }

  void Abort() override {
    if (!socket_.is_open()) return;
    asio::error_code ec;
    socket_.set_option(asio::socket_base::linger(true, 0), ec);
    socket_.close(ec);
  }

  tcp::socket& socket() { return socket_; }

 private:
  void Cancel() {
    asio::error_code ec;
    if (socket_.is_open()) socket_.cancel(ec);
  }

  asio::io_context& io_;
  tcp::socket socket_;
};

class AsioListener final : public TcpListener {
 public:
  AsioListener(asio::io_context& io, tcp::acceptor acceptor)
      : io_(io), acceptor_(std::move(acceptor)) {}

  std::uint16_t Port() const override {
    asio::error_code ec;
    auto ep = acceptor_.local_endpoint(ec);
    return ec ? 0 : ep.port();
  }

  std::string Address() const override {
    asio::error_code ec;
    auto ep = acceptor_.local_endpoint(ec);
    return ec ? std::string() : ep.address().to_string();
  }

  std::unique_ptr<TcpStream> Accept(int timeout_ms, TcpStream* watch,
                                    bool* watch_readable) override {
    if (watch_readable) *watch_readable = false;
    auto* watched_stream = watch ? static_cast<AsioStream*>(&watch->Socket()) : nullptr;
    if (watched_stream && !watched_stream->IsOpen()) watched_stream = nullptr;

    tcp::socket peer(io_);
    bool accepted = false, watched = false, watch_ended = !watched_stream;
    asio::error_code accept_ec;
    acceptor_.async_accept(peer, [&](const asio::error_code& e) {
      accept_ec = e;
      accepted = true;
    });
    if (watched_stream)
      watched_stream->socket().async_wait(tcp::socket::wait_read,
                                          [&](const asio::error_code& e) {
                                            if (e != asio::error::operation_aborted) watched = true;
                                            watch_ended = true;
                                          });
    RunUntil(
        io_, Deadline(timeout_ms), [&] { return accepted || watched; },
        [&] { return accepted && watch_ended; },
        [&] {
          asio::error_code ec;
          acceptor_.cancel(ec);
          if (watched_stream) watched_stream->socket().cancel(ec);
        });
    if (accepted && !accept_ec) return std::make_unique<AsioStream>(io_, std::move(peer));
    if (watched) {
      // Both may have become ready at once: a connection already queued is taken first.
      asio::error_code ec, ignored;
      tcp::socket late(io_);
      acceptor_.non_blocking(true, ignored);
      acceptor_.accept(late, ec);
      acceptor_.non_blocking(false, ignored);
      if (!ec) return std::make_unique<AsioStream>(io_, std::move(late));
      if (watch_readable) *watch_readable = true;
    }
    return nullptr;
  }

 private:
  asio::io_context& io_;
  tcp::acceptor acceptor_;
};

class AsioContext final : public NetContext {
 public:
  std::unique_ptr<TcpStream> Connect(const std::string& host, std::uint16_t port,
                                     int timeout_ms, NetError* error) override {
    auto deadline = Deadline(timeout_ms);
    std::vector<tcp::endpoint> endpoints;
    asio::error_code ec;
    // An address needs no look-up, and so no thread: a process that runs no other thread
    // keeps to one.
    const auto address = asio::ip::make_address(host, ec);
    if (!ec) {
      endpoints.emplace_back(address, port);
    } else {
      tcp::resolver::results_type results;
      if (!Resolve(host, port, deadline, results, ec) ||
          ec == asio::error::host_not_found_try_again) {
        // Nothing answered: the name may well exist.
        if (error) {
          error->kind = NetError::kNameTimedOut;
          error->message = asio::error_code(asio::error::timed_out).message();
        }
        return nullptr;
      }
      if (ec) {
        // Whatever the resolver's reason (Wine's can read "out of memory"), no address was
        // found.
        Fail(error, ec);
        if (error) error->kind = NetError::kHostNotFound;
        return nullptr;
      }
      // IPv4 first: an active-mode data port is announced with PORT, which is IPv4 only.
      for (const auto& r : results)
        if (r.endpoint().address().is_v4()) endpoints.push_back(r.endpoint());
      for (const auto& r : results)
        if (!r.endpoint().address().is_v4()) endpoints.push_back(r.endpoint());
    }

    tcp::socket socket(io_);
    bool done = false;
    asio::error_code connect_ec = asio::error::host_not_found;
    asio::async_connect(socket, endpoints, [&](const asio::error_code& e, const tcp::endpoint&) {
      connect_ec = e;
      done = true;
    });
    bool in_time = RunUntil(io_, deadline, [&] { return done; }, [&] {
      // Closing is what stops a connect that tries address after address.
      asio::error_code ignored;
      if (!done) socket.close(ignored);
    });
    if (!in_time) return Fail(error, asio::error::timed_out);
    if (connect_ec) return Fail(error, connect_ec);
    return std::make_unique<AsioStream>(io_, std::move(socket));
  }

  std::unique_ptr<TcpListener> Listen(const std::string& address, NetError* error) override {
    asio::error_code ec;
    auto ip = asio::ip::make_address(address, ec);
    if (ec) return Fail<TcpListener>(error, ec);
    tcp::acceptor acceptor(io_);
    tcp::endpoint ep(ip, 0);
    acceptor.open(ep.protocol(), ec);
    if (!ec) acceptor.bind(ep, ec);
    if (!ec) acceptor.listen(1, ec);
    if (ec) return Fail<TcpListener>(error, ec);
    return std::make_unique<AsioListener>(io_, std::move(acceptor));
  }

 private:
  template <class T = TcpStream>
  static std::unique_ptr<T> Fail(NetError* error, const asio::error_code& ec) {
    if (!error) return nullptr;
    error->message = ec.message();
    if (ec == asio::error::connection_refused)
      error->kind = NetError::kRefused;
    else if (ec == asio::error::timed_out)
      error->kind = NetError::kTimedOut;
    else if (ec == asio::error::host_not_found || ec == asio::error::host_not_found_try_again ||
             ec == asio::error::no_data)
      error->kind = NetError::kHostNotFound;
    else
      error->kind = NetError::kOther;
    return nullptr;
  }

  asio::io_context io_{1};
};

}  // namespace

std::unique_ptr<NetContext> NetContext::Create() {
#ifdef SIGPIPE
  // Belt and braces beside MSG_NOSIGNAL: a closed peer must end a transfer, not the process.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  return std::make_unique<AsioContext>();
}

}  // namespace platform
