#pragma once
// Blocking HTTP(S) and file:// GET over libcurl (opened on the first request). Call it
// from a worker thread; a request can be cancelled from another thread through its flag.
// Only http, https and file addresses are fetched, and redirects only ever lead to http or
// https, so a server cannot point the game at a local file.
#include <atomic>
#include <cstddef>
#include <string>

namespace rr {

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 10;        // whole transfer
  double connectTimeoutSeconds = 5;  // connecting only
  size_t maxBytes = 16u << 20;       // a longer body fails the request
  const std::atomic<bool>* cancel = nullptr;  // set it to abort
};

struct HttpResponse {
  enum class Outcome {
    Ok,         // a body arrived (HTTP 2xx, or a file was read)
    HttpError,  // the server answered with another status
    Failed,     // no answer: unreachable, timed out, refused address, too long, cancelled
  };
  Outcome outcome = Outcome::Failed;
  long status = 0;  // HTTP status; 0 for files and failures
  std::string body;
  std::string contentType;
  std::string error;  // what went wrong, for log lines
  bool timedOut = false;
  bool tooLong = false;  // cut off at the request's maxBytes: asking again gets the same
  size_t received = 0;   // bytes of body that arrived, also of an answer refused as too long

  bool ok() const { return outcome == Outcome::Ok; }
};

class HttpClient {
 public:
  static HttpResponse get(const HttpRequest& request);
  // "file://" + the absolute path, each byte outside the unreserved set and "/" escaped.
  static std::string fileUrl(const std::string& path);
  // True for http://, https:// and file:// addresses (any case); anything else is a path.
  static bool isUrl(const std::string& address);
};

}  // namespace rr
