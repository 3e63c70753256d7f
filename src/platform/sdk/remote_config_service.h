#pragma once
// The remote-configuration service: fetches a key/value document, activates it, answers
// values by key and reports keys changed at the source. Values are kept as the text the
// source gave and read as bool, long, double or text. The game reaches the installed one
// through RemoteConfigService::defaultInstance().
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sdk/service_task.h"

namespace rr {

enum class LastFetchStatus { Success, Failure, Pending };
const char* lastFetchStatusName(LastFetchStatus status);

struct ConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  // When the last successful fetch completed; the epoch before the first one.
  std::chrono::system_clock::time_point fetchTime{};
};
// "2024-05-01 12:30:05 UTC".
std::string formatFetchTime(std::chrono::system_clock::time_point time);

enum class ValueSource { Static, Default, Remote };

// A value as the service holds it: the source's text. A missing key is a Static value
// with empty text, which reads false / 0.
class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  // "1", "true", "t", "yes", "y", "on" (any case) are true; everything else is false.
  bool asBool() const;
  // A whole number; a decimal number is cut toward zero; anything else (or out of range) is 0.
  int64_t asLong() const;
  double asDouble() const;  // 0 when not a number
  const std::string& asString() const { return text_; }
  ValueSource source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::Static;
};

// Error codes of the update listener; 0 is no error.
enum class ConfigUpdateError {
  None = 0,
  Unknown = 1,
  ConfigUpdateStreamError = 2,     // the source could not be reached
  ConfigUpdateMessageInvalid = 3,  // the source answered something that is not a config
  ConfigUpdateNotFetched = 4,
  ConfigUpdateUnavailable = 5,     // the source answered with an error status
};
const char* configUpdateErrorName(ConfigUpdateError error);

struct ConfigUpdate {
  ConfigUpdateError error = ConfigUpdateError::None;
  std::vector<std::string> updatedKeys;  // sorted
};

class RemoteConfigService {
 public:
  using UpdateListener = std::function<void(const ConfigUpdate&)>;

  virtual ~RemoteConfigService() = default;

  // The installed service; never null: without one, a service with no source answers
  // (its fetches complete with a failure and it holds no values).
  static RemoteConfigService& defaultInstance();
  // The caller keeps `service` alive while installed; nullptr restores the fallback.
  static void setDefaultInstance(RemoteConfigService* service);

  // Asks the source unless a successful fetch is younger than `cacheExpiration`. The task
  // completes (main thread) once the attempt is over, whatever its outcome: info() tells.
  // It faults only when the attempt could not be made at all.
  virtual TaskPtr<bool> fetch(std::chrono::seconds cacheExpiration) = 0;
  // Makes the last fetched values the active ones; the result tells whether anything changed.
  virtual TaskPtr<bool> activate() = 0;
  virtual ConfigInfo info() const = 0;
  // Keys of the active values, sorted.
  virtual std::vector<std::string> keys() const = 0;
  virtual ConfigValue getValue(const std::string& key) const = 0;

  // Listeners are called on the main thread. Returns an id for removal (never 0).
  virtual uint64_t addOnConfigUpdateListener(UpdateListener listener) = 0;
  virtual void removeOnConfigUpdateListener(uint64_t id) = 0;
};

}  // namespace rr
