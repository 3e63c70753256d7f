#pragma once
// Test double of the remote-configuration service: fetches wait until the test ends
// them (success with values, failure, fault, or a continuation run while unfinished),
// activation is immediate, and the test raises update events itself.
#include <map>
#include <string>
#include <vector>

#include "sdk/remote_config_service.h"

namespace rr {

class MemoryRemoteConfigService : public RemoteConfigService {
 public:
  TaskPtr<bool> fetch(std::chrono::seconds cacheExpiration) override;
  TaskPtr<bool> activate() override;
  ConfigInfo info() const override { return info_; }
  std::vector<std::string> keys() const override;
  ConfigValue getValue(const std::string& key) const override;
  uint64_t addOnConfigUpdateListener(UpdateListener listener) override;
  void removeOnConfigUpdateListener(uint64_t id) override;

  // The values the active configuration starts with (an earlier run's).
  void setActiveValues(std::map<std::string, std::string> values) { active_ = std::move(values); }
  const std::map<std::string, std::string>& activeValues() const { return active_; }

  size_t fetchesAsked() const { return fetches_; }
  std::chrono::seconds lastCacheExpiration() const { return lastExpiration_; }
  bool fetchPending() const { return !pending_.empty(); }
  // End the waiting fetches.
  void succeedFetch(std::map<std::string, std::string> values, std::chrono::system_clock::time_point when = {});
  void failFetch();
  void faultFetch(const std::string& error);
  void runContinuationsUnfinished();

  size_t activations() const { return activations_; }
  size_t listenerCount() const { return listeners_.size(); }
  // Tells every listener; an update without an error also makes the values fetched.
  void raiseUpdate(const ConfigUpdate& update, std::map<std::string, std::string> newValues = {});

 private:
  std::vector<TaskPtr<bool>> takePending();

  std::map<std::string, std::string> active_, fetched_;
  bool fetchedPending_ = false;
  ConfigInfo info_;
  std::vector<TaskPtr<bool>> pending_;
  size_t fetches_ = 0, activations_ = 0;
  std::chrono::seconds lastExpiration_{-1};
  std::map<uint64_t, UpdateListener> listeners_;
  uint64_t next_ = 1;
};

}  // namespace rr
