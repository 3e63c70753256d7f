/*
 * Turns stored configuration text into typed values and holds the process-wide service pointer.
 * With no service installed, callers get a fallback that fails every fetch and knows no keys, so
 * they need no null check. Conversions do not throw on bad text: they give false or 0.
 */
#include "sdk/remote_config_service.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <mutex>

namespace rr {

namespace {

// The fallback: no source, so every fetch fails and nothing is known.
class NoRemoteConfig : public RemoteConfigService {
 public:
  TaskPtr<bool> fetch(std::chrono::seconds) override {
    // info() reports Pending until the first fetch and Failure from then on.
    failed_ = true;
    auto task = makeTask<bool>();
    task->complete(false);
    return task;
  }
  TaskPtr<bool> activate() override {
    auto task = makeTask<bool>();
    task->complete(false);
    return task;
  }
  ConfigInfo info() const override {
    ConfigInfo i;
    i.lastFetchStatus = failed_ ? LastFetchStatus::Failure : LastFetchStatus::Pending;
    return i;
  }
  std::vector<std::string> keys() const override { return {}; }
  ConfigValue getValue(const std::string&) const override { return {}; }
  // Incremented first, so ids start at 1 and 0 stays unused.
  uint64_t addOnConfigUpdateListener(UpdateListener) override { return ++next_; }
  void removeOnConfigUpdateListener(uint64_t) override {}

 private:
  bool failed_ = false;
  uint64_t next_ = 0;
};

// Guards only the pointer. A reference handed out earlier is not protected, so a service must
// outlive its users even after being replaced.
std::mutex g_mutex;
RemoteConfigService* g_active = nullptr;

// Characters are cast to unsigned char because the cctype functions are undefined for negative
// values.
std::string trimmedLower(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  std::string out = s.substr(b, e - b);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* lastFetchStatusName(LastFetchStatus status) {
  switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
  }
  return "Pending";
}

const char* configUpdateErrorName(ConfigUpdateError error) {
  switch (error) {
    case ConfigUpdateError::None: return "None";
    case ConfigUpdateError::Unknown: return "Unknown";
    case ConfigUpdateError::ConfigUpdateStreamError: return "ConfigUpdateStreamError";
    case ConfigUpdateError::ConfigUpdateMessageInvalid: return "ConfigUpdateMessageInvalid";
    case ConfigUpdateError::ConfigUpdateNotFetched: return "ConfigUpdateNotFetched";
    case ConfigUpdateError::ConfigUpdateUnavailable: return "ConfigUpdateUnavailable";
  }
  return "Unknown";
}

std::string formatFetchTime(std::chrono::system_clock::time_point time) {
  std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm utc{};
  // The re-entrant form fills a local struct, so concurrent callers do not share a buffer.
  gmtime_r(&t, &utc);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

bool ConfigValue::asBool() const {
  std::string v = trimmedLower(text_);
  return v == "1" || v == "true" || v == "t" || v == "yes" || v == "y" || v == "on";
}

int64_t ConfigValue::asLong() const {
  std::string v = trimmedLower(text_);
  int64_t whole = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), whole);
  // The whole text must be consumed. " 42 " gives 42 here, and large integers stay exact because
  // they never pass through a double. "12.7" stops at the point and goes on as a double, giving
  // 12; "12abc" fails both ways and gives 0.
  if (ec == std::errc() && p == v.data() + v.size()) return whole;
  double d = asDouble();
  // Cut toward zero; out of range reads as 0 rather than an undefined cast.
  if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return 0;
  return static_cast<int64_t>(d);
}

double ConfigValue::asDouble() const {
  std::string v = trimmedLower(text_);
  double d = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
  // Also turns "inf", "nan" and overflowing text such as "1e999" into 0. A leading plus sign is
  // not accepted by from_chars, so "+5" is 0 too.
  if (ec != std::errc() || p != v.data() + v.size() || v.empty() || !std::isfinite(d)) return 0;
  return d;
}

RemoteConfigService& RemoteConfigService::defaultInstance() {
  // One fallback is shared by all callers, so a fetch by one of them shows in the status the
  // others read.
  static NoRemoteConfig fallback;
  std::lock_guard lock(g_mutex);
  return g_active ? *g_active : fallback;
}

void RemoteConfigService::setDefaultInstance(RemoteConfigService* service) {
  std::lock_guard lock(g_mutex);
  g_active = service;
}

}  // namespace rr
