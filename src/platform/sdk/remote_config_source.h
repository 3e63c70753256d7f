#pragma once
// Where the desktop remote-configuration service reads its document: an http(s) or file
// address, or a document held in memory (headless runs). A source is asked from the
// service's worker thread.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rr {

struct ConfigFetch {
  enum class Outcome { Ok, Unreachable, HttpError, Malformed };
  Outcome outcome = Outcome::Unreachable;
  std::map<std::string, std::string> values;  // key -> value text
  std::string problem;                        // for the log line when not Ok
};

// A JSON object of keys to values. Text stays as it is, true/false and numbers become
// their JSON text, null becomes empty, arrays and objects their JSON text.
ConfigFetch parseConfigDocument(const std::string& text);

class RemoteConfigSource {
 public:
  virtual ~RemoteConfigSource() = default;
  virtual ConfigFetch fetch() = 0;
  virtual std::string describe() const = 0;
  // Called from another thread to end a fetch in progress early (shutdown).
  virtual void cancel() {}
};

// An http://, https:// or file:// address, or a path to a file.
std::unique_ptr<RemoteConfigSource> makeAddressSource(const std::string& address, double timeoutSeconds);
// A fixed document; nullopt: a source that is never reachable.
std::unique_ptr<RemoteConfigSource> makeDocumentSource(std::optional<std::string> documentText);

}  // namespace rr
