#include "reports/html/server/PipelinedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace talvo {
namespace {

using Clock = std::chrono::steady_clock;

std::chrono::microseconds duration(time_t Seconds, time_t Microseconds) {
  return std::chrono::seconds(Seconds) + std::chrono::microseconds(Microseconds);
}

/// Waits up to \p Timeout for \p Events on \p Socket: whether they came.
bool waitFor(socket_t Socket, short Events, std::chrono::microseconds Timeout) {
  pollfd Poll{Socket, Events, 0};
  auto Deadline = Clock::now() + Timeout;
  while (true) {
    auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline -
                                                             Clock::now());
    int Ready = ::poll(&Poll, 1, static_cast<int>(std::max<int64_t>(
                                     Left.count(), 0)));
    if (Ready > 0)
      return true;
    if (Ready == 0 || errno != EINTR)
      return false;
  }
}

/// The numeric address and port of a socket's end.
void describe(const sockaddr_storage &Address, std::string &Ip, int &Port) {
  char Text[INET6_ADDRSTRLEN] = "";
  if (Address.ss_family == AF_INET) {
    const auto &V4 = reinterpret_cast<const sockaddr_in &>(Address);
    inet_ntop(AF_INET, &V4.sin_addr, Text, sizeof(Text));
    Port = ntohs(V4.sin_port);
  } else if (Address.ss_family == AF_INET6) {
    const auto &V6 = reinterpret_cast<const sockaddr_in6 &>(Address);
    inet_ntop(AF_INET6, &V6.sin6_addr, Text, sizeof(Text));
    Port = ntohs(V6.sin6_port);
  }
  Ip = Text;
}

/// A connection's socket read through a buffer that lives as long as the
/// connection: bytes read past the end of one request are the start of the
/// next.
class ConnectionStream final : public httplib::Stream {
public:
  ConnectionStream(socket_t Socket, std::chrono::microseconds ReadTimeout,
                   std::chrono::microseconds WriteTimeout)
      : socket_(Socket), readTimeout(ReadTimeout), writeTimeout(WriteTimeout) {}

  /// Whether a request has begun within \p Timeout: bytes left over from the
  /// last one, or new bytes (or the end of the connection) on the socket.
  /// Waits in short steps so that a server that stops is noticed.
  bool awaitRequest(std::chrono::microseconds Timeout,
                    const std::atomic<socket_t> &Listening) {
    if (buffered())
      return true;
    auto Deadline = Clock::now() + Timeout;
    while (Listening != INVALID_SOCKET) {
      if (waitFor(socket_, POLLIN, std::chrono::milliseconds(10)))
        return true;
      if (Clock::now() >= Deadline)
        return false;
    }
    return false;
  }

  bool is_readable() const override {
    return buffered() || waitFor(socket_, POLLIN, readTimeout);
  }

  bool is_writable() const override {
    return waitFor(socket_, POLLOUT, writeTimeout);
  }

  ssize_t read(char *Into, size_t Size) override {
    if (!buffered()) {
      if (!waitFor(socket_, POLLIN, readTimeout))
        return -1;
      ssize_t Read = receive(Buffer, sizeof(Buffer));
      if (Read <= 0)
        return Read;
      Begin = 0;
      End = static_cast<size_t>(Read);
    }
    size_t Taken = std::min(Size, End - Begin);
    std::memcpy(Into, Buffer + Begin, Taken);
    Begin += Taken;
    return static_cast<ssize_t>(Taken);
  }

  ssize_t write(const char *From, size_t Size) override {
    if (!is_writable())
      return -1;
    while (true) {
      ssize_t Sent = ::send(socket_, From, Size, MSG_NOSIGNAL);
      if (Sent >= 0 || errno != EINTR)
        return Sent;
    }
  }

  void get_remote_ip_and_port(std::string &Ip, int &Port) const override {
    sockaddr_storage Address{};
    socklen_t Length = sizeof(Address);
    if (::getpeername(socket_, reinterpret_cast<sockaddr *>(&Address),
                      &Length) == 0)
      describe(Address, Ip, Port);
  }

  void get_local_ip_and_port(std::string &Ip, int &Port) const override {
    sockaddr_storage Address{};
    socklen_t Length = sizeof(Address);
    if (::getsockname(socket_, reinterpret_cast<sockaddr *>(&Address),
                      &Length) == 0)
      describe(Address, Ip, Port);
  }

  socket_t socket() const override { return socket_; }

private:
  bool buffered() const { return Begin < End; }

  ssize_t receive(char *Into, size_t Size) {
    while (true) {
      ssize_t Read = ::recv(socket_, Into, Size, 0);
      if (Read >= 0 || errno != EINTR)
        return Read;
    }
  }

  socket_t socket_;
  std::chrono::microseconds readTimeout;
  std::chrono::microseconds writeTimeout;
  char Buffer[16 * 1024];
  size_t Begin = 0;
  size_t End = 0;
};

} // namespace

PipelinedServer::PipelinedServer() {
  set_socket_options([this](socket_t Socket) {
    httplib::default_socket_options(Socket);
    listening = Socket;
  });
}

int PipelinedServer::bindToAnyPort(const std::string &Address) {
  int Port = bind_to_any_port(Address);
  // Listening again on a listening socket only sets its backlog.
  if (Port > 0 && ::listen(listening, ListenBacklog) != 0)
    return 0;
  return Port;
}

bool PipelinedServer::process_and_close_socket(socket_t Socket) {
  ConnectionStream Stream(Socket, duration(read_timeout_sec_, read_timeout_usec_),
                          duration(write_timeout_sec_, write_timeout_usec_));
  bool Answered = false;
  for (size_t Left = keep_alive_max_count_; Left > 0; --Left) {
    if (!Stream.awaitRequest(std::chrono::seconds(keep_alive_timeout_sec_),
                             svr_sock_))
      break;
    bool Closed = false;
    Answered = process_request(Stream, /*close_connection=*/Left == 1, Closed,
                               nullptr);
    if (!Answered || Closed)
      break;
  }
  ::shutdown(Socket, SHUT_RDWR);
  ::close(Socket);
  return Answered;
}

} // namespace talvo
