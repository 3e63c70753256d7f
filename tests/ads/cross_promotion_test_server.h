#pragma once
// A small HTTP server for cross-promotion tests: listens on 127.0.0.1 on a port the
// system picks, answers GET requests from a table of paths on its own thread, one
// connection at a time, and counts what was asked. stop() (or the destructor) closes the
// port, so later requests are refused, as when the device is offline.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace rr::test {

class CrossPromotionTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
  };

  CrossPromotionTestServer();
  ~CrossPromotionTestServer();
  CrossPromotionTestServer(const CrossPromotionTestServer&) = delete;
  CrossPromotionTestServer& operator=(const CrossPromotionTestServer&) = delete;

  void stop();
  int port() const { return port_; }
  std::string url(const std::string& path) const;

  // Paths without a reply answer 404.
  void set(const std::string& path, Reply reply);
  int requests(const std::string& path) const;
  int totalRequests() const;

 private:
  void run();
  void serve(int fd);

  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
  int total_ = 0;
};

}  // namespace rr::test
