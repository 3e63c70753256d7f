/*
 * Fetches one address per call and blocks until the transfer ends. HttpClient::get refuses other
 * address kinds before libcurl is even opened, then sets up a fresh handle whose callbacks report
 * through a Transfer on the stack. The result code, the HTTP status and the Transfer's flags
 * together decide the outcome.
 */
#include "net/http_client.h"

#include "net/curl_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace rr {

namespace {

struct Transfer {
  HttpResponse* response;
  size_t maxBytes;
  bool tooLong = false;
  const std::atomic<bool>* cancel;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  // Tested before appending, so the body never grows past the limit: with maxBytes 10 and 8 bytes
  // stored, a block of 4 is dropped whole.
  if (t->response->body.size() + n > t->maxBytes) {
    t->tooLong = true;
    return 0;  // curl stops with a write error
  }
  t->response->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load() ? 1 : 0;
}

// `prefix` must be lower case, as only the characters of `s` are lowered.
bool startsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::char_traits<char>::length(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// At least 1, because libcurl takes 0 as "use the default", which for the whole transfer means no
// limit. 2.5 s gives 2500; 0.0002 s, zero and negative values give 1.
long millis(double seconds) { return static_cast<long>(std::max(1.0, seconds * 1000.0)); }

}  // namespace

bool HttpClient::isUrl(const std::string& address) {
  return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
         startsWithNoCase(address, "file://");
}

std::string HttpClient::fileUrl(const std::string& path) {
  std::error_code ec;
  std::string absolute = std::filesystem::absolute(path, ec).generic_string();
  if (ec) absolute = path;
  static const char* hex = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : absolute) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

HttpResponse HttpClient::get(const HttpRequest& request) {
  HttpResponse response;
  if (!isUrl(request.url)) {
    response.error = "not an http, https or file address: " + request.url;
    return response;
  }
  const CurlLibrary& lib = CurlLibrary::shared();
  if (!lib.loaded()) {
    response.error = lib.problem();
    return response;
  }
  CURL* curl = lib.easyInit();
  if (!curl) {
    response.error = "could not start a transfer";
    return response;
  }
  Transfer transfer{&response, request.maxBytes, false, request.cancel};
  // Zeroed so that errors[0] tells afterwards whether libcurl wrote a message. Like `transfer`, it
  // must outlive the handle's use of it.
  char errors[CURL_ERROR_SIZE] = {0};
  // setopt is variadic and converts nothing: numeric options must be passed as long, hence the L
  // suffixes and the return type of millis.
  lib.setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib.setopt(curl, CURLOPT_MAXREDIRS, 5L);
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, millis(request.timeoutSeconds));
  lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, millis(std::min(request.connectTimeoutSeconds, request.timeoutSeconds)));
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
  lib.setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  lib.setopt(curl, CURLOPT_USERAGENT, "RagdollRumble/1.0");
  lib.setopt(curl, CURLOPT_ERRORBUFFER, errors);
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  lib.setopt(curl, CURLOPT_WRITEDATA, &transfer);
  lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  lib.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Progress calls are off by default; without this line onProgress would not run and `cancel`
  // would have no effect.
  lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);

  CURLcode rc = lib.perform(curl);
  // Counted here because a failure empties the body below.
  response.received = response.body.size();
  lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  char* type = nullptr;
  // `type` points into memory the handle owns, so it is copied before cleanup.
  if (lib.getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
  const bool isFile = startsWithNoCase(request.url, "file://");

  if (rc != CURLE_OK) {
    response.outcome = HttpResponse::Outcome::Failed;
    response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
    response.tooLong = transfer.tooLong;
    // Asked first, since the refusal in onData reaches `rc` as a plain write error.
    if (transfer.tooLong)
      response.error = "the answer is longer than " + std::to_string(request.maxBytes) + " bytes";
    else if (rc == CURLE_ABORTED_BY_CALLBACK)
      response.error = "cancelled";
    else
      response.error = errors[0] ? std::string(errors) : std::string(lib.describe(rc));
    response.body.clear();
    response.status = 0;
  } else if (isFile || (response.status >= 200 && response.status < 300)) {
    response.outcome = HttpResponse::Outcome::Ok;
    if (isFile) response.status = 0;
  } else {
    response.outcome = HttpResponse::Outcome::HttpError;
    response.error = "HTTP status " + std::to_string(response.status);
  }
  lib.cleanup(curl);
  return response;
}

}  // namespace rr
