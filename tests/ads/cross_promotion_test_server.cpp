/*
 * The constructor binds and listens before it starts the thread, so a request made as soon as it
 * returns finds an open port. The thread loops in run(), which passes each accepted connection to
 * serve() and then closes it. Callers and that thread share the reply table and counters under
 * mutex_, so replies can change while the server runs.
 */
#include "cross_promotion_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace rr::test {

CrossPromotionTestServer::CrossPromotionTestServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error("socket failed");
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0) {
    ::close(listenFd_);
    throw std::runtime_error("bind/listen failed");
  }
  // Port 0 was requested, so the real number must be read back before url() can use it.
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { run(); });
}

CrossPromotionTestServer::~CrossPromotionTestServer() { stop(); }

void CrossPromotionTestServer::stop() {
  // Joining before closing keeps run() from polling a closed descriptor. A repeated call does
  // nothing, so the destructor may follow an explicit stop().
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

std::string CrossPromotionTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void CrossPromotionTestServer::set(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

int CrossPromotionTestServer::requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

int CrossPromotionTestServer::totalRequests() const {
  std::lock_guard lock(mutex_);
  return total_;
}

void CrossPromotionTestServer::run() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 20 ms timeout lets an idle loop notice stopping_.
    if (::poll(&p, 1, 20) <= 0) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    serve(fd);
    ::close(fd);
  }
}

void CrossPromotionTestServer::serve(int fd) {
  std::string request;
  char buffer[4096];
  // Headers may arrive in pieces. A client silent for 2 seconds is dropped, uncounted and
  // unanswered.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0) return;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, size_t(n));
  }
  // "GET /path HTTP/1.1"
  const size_t a = request.find(' ');
  // For "GET /a HTTP/1.1", a is 3 and b is 6, giving "/a"; any query string stays in the path.
  const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  const std::string path = b == std::string::npos ? std::string() : request.substr(a + 1, b - a - 1);
  Reply reply{404, "not found", "text/plain"};
  {
    // Counting precedes sending, so a client holding its response is already counted. Copying the
    // reply frees the lock before the send.
    std::lock_guard lock(mutex_);
    ++counts_[path];
    ++total_;
    if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nContent-Type: " + reply.contentType +
                    "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                    reply.body;
  size_t sent = 0;
  while (sent < out.size()) {
    // send() may take only part of the data; MSG_NOSIGNAL turns a vanished client into an error
    // instead of SIGPIPE.
    ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += size_t(n);
  }
}

}  // namespace rr::test
