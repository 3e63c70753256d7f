/*
 * Obtains a configuration document by URL, from a plain file or from text held in memory, and
 * reduces it to a map of keys to text. All three sources pass what they read through the same
 * parser, so the rules for values do not depend on where the document came from. Failures come
 * back as an outcome with a short problem text meant for logs.
 */
#include "sdk/remote_config_source.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "net/http_client.h"
#include "net/json_reader.h"

namespace rr {

namespace {

constexpr size_t kMaxDocumentBytes = 1u << 20;  // a config document is small; anything bigger is wrong

class AddressSource : public RemoteConfigSource {
 public:
  AddressSource(const std::string& address, double timeout)
      : url_(address), timeout_(timeout) {}

  ConfigFetch fetch() override {
    HttpRequest request;
    request.url = url_;
    request.timeoutSeconds = timeout_;
    request.connectTimeoutSeconds = timeout_;
    request.maxBytes = kMaxDocumentBytes;
    // The transfer gets a pointer to the member flag, which cancel() can raise from another thread
    // while the worker is inside the call.
    request.cancel = &cancelled_;
    HttpResponse response = HttpClient::get(request);
    ConfigFetch out;
    switch (response.outcome) {
      case HttpResponse::Outcome::Ok:
        out = parseConfigDocument(response.body);
        break;
      case HttpResponse::Outcome::HttpError:
        out.outcome = ConfigFetch::Outcome::HttpError;
        out.problem = response.error;
        break;
      case HttpResponse::Outcome::Failed:
        out.outcome = ConfigFetch::Outcome::Unreachable;
        // A timeout counts as unreachable like other transport failures; only the text tells them
        // apart.
        out.problem = response.timedOut ? "timed out (" + response.error + ")" : response.error;
        break;
    }
    return out;
  }
  std::string describe() const override { return url_; }
  // The flag is never lowered, so later fetches from this source start with it raised.
  void cancel() override { cancelled_ = true; }

 private:
  std::string url_;
  double timeout_;
  std::atomic<bool> cancelled_{false};
};

// A plain path is read here rather than through the transfer library: its first transfer sets
// up TLS for the whole process (some 2 MB resident in the desktop build), which a file on disk
// never needs. Logs name it by the same file:// address as before.
class FileSource : public RemoteConfigSource {
 public:
  explicit FileSource(const std::string& path) : path_(path), url_(HttpClient::fileUrl(path)) {}

  ConfigFetch fetch() override {
    ConfigFetch out;
    // Preset for the early returns below; a file that is read fully takes its outcome from the
    // parser instead.
    out.outcome = ConfigFetch::Outcome::Unreachable;
    std::error_code ec;
    // Directories and other special files are turned away as well, and the error code form keeps a
    // failed lookup from throwing.
    if (!std::filesystem::is_regular_file(path_, ec)) {
      out.problem = "no file at " + path_;
      return out;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string text;
    char chunk[16384];
    // The last read usually comes up short and fails, yet leaves bytes to keep: a 20000-byte file
    // arrives as 16384 and then 3616.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
      text.append(chunk, static_cast<size_t>(in.gcount()));
      // Checked after each chunk, so an oversized file costs at most one chunk beyond the limit.
      // Exactly 1048576 bytes is still accepted.
      if (text.size() > kMaxDocumentBytes) {
        out.problem = "the answer is longer than " + std::to_string(kMaxDocumentBytes) + " bytes";
        return out;
      }
    }
    // Stopping without end of file means the open or a read failed. An empty file does reach its
    // end and is left to the parser.
    if (!in.eof()) {
      out.problem = "cannot read " + path_;
      return out;
    }
    return parseConfigDocument(text);
  }
  std::string describe() const override { return url_; }

 private:
  std::string path_;
  std::string url_;
};

class DocumentSource : public RemoteConfigSource {
 public:
  explicit DocumentSource(std::optional<std::string> text) : text_(std::move(text)) {}
  ConfigFetch fetch() override {
    // No text stands for a source with nothing to serve, unlike empty text, which is parsed.
    if (!text_) {
      ConfigFetch out;
      out.problem = "no configuration is served";
      return out;
    }
    return parseConfigDocument(*text_);
  }
  std::string describe() const override { return "the scenario's document"; }

 private:
  std::optional<std::string> text_;
};

}  // namespace

// Only a top-level object is accepted; an array or a bare number is Malformed. An empty object is
// a valid result with no keys.
ConfigFetch parseConfigDocument(const std::string& text) {
  ConfigFetch out;
  nlohmann::json doc;
  JsonReadProblem problem;
  // A server's document: a member given twice keeps its last value, as elsewhere.
  if (!readJson(text, doc, problem, {.refuseDuplicateMembers = false})) {
    out.outcome = ConfigFetch::Outcome::Malformed;
    out.problem = problem.syntax ? "the answer is not JSON" : "the answer is refused: " + problem.message();
    return out;
  }
  if (!doc.is_object()) {
    out.outcome = ConfigFetch::Outcome::Malformed;
    out.problem = std::string("the answer is a JSON ") + doc.type_name() + ", not an object of keys to values";
    return out;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& v = it.value();
    std::string value;
    // Text is kept without its quotes; other kinds become compact JSON, so 5 gives "5", true gives
    // "true" and [1, 2] gives "[1,2]". Null keeps its key with empty text.
    if (v.is_string())
      value = v.get<std::string>();
    else if (!v.is_null())
      value = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out.values.emplace(it.key(), std::move(value));
  }
  out.outcome = ConfigFetch::Outcome::Ok;
  return out;
}

std::unique_ptr<RemoteConfigSource> makeAddressSource(const std::string& address, double timeoutSeconds) {
  // Anything not recognised as a URL is taken as a file path, where the timeout has no effect.
  if (!HttpClient::isUrl(address)) return std::make_unique<FileSource>(address);
  return std::make_unique<AddressSource>(address, timeoutSeconds);
}

std::unique_ptr<RemoteConfigSource> makeDocumentSource(std::optional<std::string> documentText) {
  return std::make_unique<DocumentSource>(std::move(documentText));
}

}  // namespace rr
