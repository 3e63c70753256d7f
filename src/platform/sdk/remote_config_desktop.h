#pragma once
// The desktop remote-configuration service. It reads a JSON object of keys to values from
// its source on a worker thread, hands every result back through the continuation queue,
// keeps the activated values in a file so a later offline start still has them, and,
// while an update listener is registered, polls the source and reports changed keys.
// Polling counts the engine's real time (its frame hook), so headless runs repeat exactly.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "sdk/continuation_queue.h"
#include "sdk/remote_config_service.h"
#include "sdk/remote_config_source.h"

namespace rr {

struct DesktopRemoteConfigOptions {
  std::string address;          // http(s) or file address, or a path
  std::string activatedPath;    // file for the activated values; empty: not kept
  double timeoutSeconds = 10;   // per fetch
  double pollSeconds = 60;      // between polls while an update listener is registered
};

class DesktopRemoteConfigService : public RemoteConfigService, public EngineSystem {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // Loads the values activated in an earlier run from `activatedPath`. `queue` outlives
  // the service.
  DesktopRemoteConfigService(DesktopRemoteConfigOptions options, ContinuationQueue& queue);
  ~DesktopRemoteConfigService() override;
  DesktopRemoteConfigService(const DesktopRemoteConfigService&) = delete;
  DesktopRemoteConfigService& operator=(const DesktopRemoteConfigService&) = delete;

  // Main thread. A fetch already under way finishes with the source it started with.
  void setSource(std::unique_ptr<RemoteConfigSource> source);
  // What stamps the fetch time; the wall clock unless told otherwise.
  void setClock(Clock clock) { clock_ = std::move(clock); }
  void setPollSeconds(double seconds) { options_.pollSeconds = seconds; }
  const DesktopRemoteConfigOptions& options() const { return options_; }

  TaskPtr<bool> fetch(std::chrono::seconds cacheExpiration) override;
  TaskPtr<bool> activate() override;
  ConfigInfo info() const override { return info_; }
  std::vector<std::string> keys() const override;
  ConfigValue getValue(const std::string& key) const override;
  uint64_t addOnConfigUpdateListener(UpdateListener listener) override;
  void removeOnConfigUpdateListener(uint64_t id) override;

  void frameStart(double realDelta) override;

 private:
  using Values = std::map<std::string, std::string>;

  void runJob(std::function<void()> job);  // on the worker
  void loadActivated();
  bool saveActivated(const Values& values, std::string& problem) const;  // worker
  void poll();
  void notify(const ConfigUpdate& update);
  static std::string outcomeText(const ConfigFetch& fetch);

  DesktopRemoteConfigOptions options_;
  ContinuationQueue& queue_;
  std::shared_ptr<RemoteConfigSource> source_;
  Clock clock_;
  // Posted results check this first: the service may be gone when they run.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);

  // Main thread only.
  Values active_, fetched_;
  bool fetchedPending_ = false;  // fetched values not yet activated
  bool everFetched_ = false;
  ConfigInfo info_;
  std::map<uint64_t, UpdateListener> listeners_;
  uint64_t nextListener_ = 1;
  double sincePoll_ = 0;
  bool polling_ = false;
  bool pollErrorTold_ = false;

  // The worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace rr
