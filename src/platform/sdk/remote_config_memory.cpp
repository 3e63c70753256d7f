/*
 * Holds each fetch as a pending task until a test ends it, while activation and update events take
 * effect within the call. Ending a fetch settles the status first and then completes all waiting
 * tasks together.
 */
#include "sdk/remote_config_memory.h"

namespace rr {

TaskPtr<bool> MemoryRemoteConfigService::fetch(std::chrono::seconds cacheExpiration) {
  ++fetches_;
  lastExpiration_ = cacheExpiration;
  info_.lastFetchStatus = LastFetchStatus::Pending;
  auto task = makeTask<bool>();
  pending_.push_back(task);
  return task;
}

// Empties the list before any task is touched, so a continuation that fetches again joins a new
// list and is not ended in the same round.
std::vector<TaskPtr<bool>> MemoryRemoteConfigService::takePending() { return std::exchange(pending_, {}); }

void MemoryRemoteConfigService::succeedFetch(std::map<std::string, std::string> values,
                                             std::chrono::system_clock::time_point when) {
  fetched_ = std::move(values);
  fetchedPending_ = true;
  info_.lastFetchStatus = LastFetchStatus::Success;
  info_.fetchTime = when;
  for (auto& t : takePending()) t->complete(true);
}

void MemoryRemoteConfigService::failFetch() {
  info_.lastFetchStatus = LastFetchStatus::Failure;
  for (auto& t : takePending()) t->complete(false);
}

// Neither the status nor the fetched values change, so info() still says Pending.
void MemoryRemoteConfigService::faultFetch(const std::string& error) {
  for (auto& t : takePending()) t->fault(error);
}

// The tasks leave the pending list too, so a later succeedFetch() or failFetch() does not reach
// them.
void MemoryRemoteConfigService::runContinuationsUnfinished() {
  for (auto& t : takePending()) t->runContinuations();
}

TaskPtr<bool> MemoryRemoteConfigService::activate() {
  ++activations_;
  auto task = makeTask<bool>();
  // Compared before the assignment below, which would make both sets equal.
  bool changed = fetchedPending_ && fetched_ != active_;
  if (fetchedPending_) active_ = fetched_;
  fetchedPending_ = false;
  task->complete(changed);
  return task;
}

std::vector<std::string> MemoryRemoteConfigService::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : active_) out.push_back(k);
  return out;
}

ConfigValue MemoryRemoteConfigService::getValue(const std::string& key) const {
  auto it = active_.find(key);
  return it == active_.end() ? ConfigValue() : ConfigValue(it->second, ValueSource::Remote);
}

uint64_t MemoryRemoteConfigService::addOnConfigUpdateListener(UpdateListener listener) {
  uint64_t id = next_++;
  if (listener) listeners_.emplace(id, std::move(listener));
  return id;
}

void MemoryRemoteConfigService::removeOnConfigUpdateListener(uint64_t id) { listeners_.erase(id); }

void MemoryRemoteConfigService::raiseUpdate(const ConfigUpdate& update, std::map<std::string, std::string> newValues) {
  if (update.error == ConfigUpdateError::None) {
    fetched_ = std::move(newValues);
    fetchedPending_ = true;
  }
  // Iterating over a copy lets listeners remove themselves; the id check skips those removed
  // during the round.
  auto copy = listeners_;
  for (auto& [id, l] : copy)
    if (listeners_.count(id)) l(update);
}

}  // namespace rr
