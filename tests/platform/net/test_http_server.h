#pragma once
// A tiny HTTP/1.1 server for tests: one thread on 127.0.0.1, one connection at a time,
// the same reply to every request until told otherwise. It can stop and start again on
// the same port, which is how the tests take a server "down" and bring it back.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace rr::testing {

class TestHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool hang = false;     // read the request, never answer
    std::string location;  // sent as a Location header when set
  };

  ~TestHttpServer() { stop(); }

  // Port 0: any free port. False when the socket could not be set up.
  bool start(uint16_t port = 0) {
    stop();
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return false;
    int on = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 8) != 0) {
      ::close(listen_);
      listen_ = -1;
      return false;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    stopping_ = false;
    thread_ = std::thread([this] { serve(); });
    return true;
  }

  void stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
  }

  uint16_t port() const { return port_; }
  std::string url(const std::string& path = "/config.json") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void setReply(Reply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
  }
  void setJson(const std::string& body) { setReply({200, body, false, {}}); }
  int requests() const { return requests_; }

 private:
  bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0;
  }

  void serve() {
    while (!stopping_) {
      if (!readable(listen_, 20)) continue;
      int client = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      handle(client);
      ::close(client);
    }
  }

  void handle(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
      if (!readable(client, 20)) continue;
      ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    ++requests_;
    Reply reply;
    {
      std::lock_guard lock(mutex_);
      reply = reply_;
    }
    if (reply.hang) {
      // Until the client gives up or the server stops.
      while (!stopping_) {
        if (readable(client, 20) && ::recv(client, buffer, sizeof buffer, 0) <= 0) return;
      }
      return;
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Type: application/json\r\n" +
                       (reply.location.empty() ? std::string() : "Location: " + reply.location + "\r\n") +
                       "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    std::string all = head + reply.body;
    size_t sent = 0;
    while (sent < all.size()) {
      ssize_t n = ::send(client, all.data() + sent, all.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int listen_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  Reply reply_;
  std::thread thread_;
};

}  // namespace rr::testing
