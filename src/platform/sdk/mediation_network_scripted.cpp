/*
 * Stands in for a mediation network by writing each command to a list of text lines and changing
 * little else. Shows also remove the unit from the ready set, which setReady fills, but raise no
 * events of their own. Initialisation takes two steps: the request is only recorded, and
 * completeInitialize later sets the flag and raises the event. One mutex guards the calls, the
 * ready set and the flag.
 */
#include "sdk/mediation_network_scripted.h"

#include <algorithm>
#include <cstdio>

namespace rr {

// Takes the mutex itself, so callers must not hold it.
void ScriptedMediationNetwork::record(std::string call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

bool ScriptedMediationNetwork::isInitialized() const {
  std::lock_guard lock(mutex_);
  return initialized_;
}

void ScriptedMediationNetwork::createBanner(const std::string& unit, MediationAdPosition position) {
  record("createBanner " + unit + " " + std::to_string(static_cast<int>(position)));
}

void ScriptedMediationNetwork::setBannerBackgroundColor(const std::string& unit, Color c) {
  char text[64];
  // %g drops trailing zeros, so the channels 1, 0.5, 0, 1 are recorded as " 1 0.5 0 1".
  std::snprintf(text, sizeof text, " %g %g %g %g", c.r, c.g, c.b, c.a);
  record("setBannerBackgroundColor " + unit + text);
}

void ScriptedMediationNetwork::setBannerExtraParameter(const std::string& unit, const std::string& key,
                                                       const std::string& value) {
  record("setBannerExtraParameter " + unit + " " + key + " " + value);
}

void ScriptedMediationNetwork::createMRec(const std::string& unit, MediationAdPosition position) {
  record("createMRec " + unit + " " + std::to_string(static_cast<int>(position)));
}

void ScriptedMediationNetwork::showInterstitial(const std::string& unit, const std::string& placement,
                                                const std::string& data) {
  // Placement and data are left out only when both are empty. If just one is, both separating
  // spaces remain, which matters when matching the line exactly with count.
  record("showInterstitial " + unit + (placement.empty() && data.empty() ? "" : " " + placement + " " + data));
  // Removes readiness whether or not the unit was ready; the call is recorded either way.
  consume("interstitial", unit);
}

void ScriptedMediationNetwork::showRewardedAd(const std::string& unit, const std::string& placement,
                                              const std::string& data) {
  record("showRewardedAd " + unit + (placement.empty() && data.empty() ? "" : " " + placement + " " + data));
  consume("rewarded", unit);
}

void ScriptedMediationNetwork::showAppOpenAd(const std::string& unit, const std::string& placement,
                                             const std::string& data) {
  record("showAppOpenAd " + unit + (placement.empty() && data.empty() ? "" : " " + placement + " " + data));
  consume("appOpen", unit);
}

// Readiness is kept per format and unit, so the same unit name can be ready as one format and not
// as another. Setting the same value twice changes nothing.
void ScriptedMediationNetwork::setReady(const std::string& format, const std::string& unit, bool ready) {
  std::lock_guard lock(mutex_);
  if (ready)
    ready_.insert({format, unit});
  else
    ready_.erase({format, unit});
}

bool ScriptedMediationNetwork::isReady(const std::string& format, const std::string& unit) const {
  std::lock_guard lock(mutex_);
  return ready_.count({format, unit}) > 0;
}

void ScriptedMediationNetwork::consume(const std::string& format, const std::string& unit) {
  std::lock_guard lock(mutex_);
  ready_.erase({format, unit});
}

void ScriptedMediationNetwork::completeInitialize() {
  MediationSdkConfiguration config;
  {
    std::lock_guard lock(mutex_);
    initialized_ = true;
    // Copied under the lock and raised after it is released, so a handler can call back into this
    // object, for example to ask isInitialized.
    config = configuration;
  }
  onSdkInitialized.raise(config);
}

std::vector<std::string> ScriptedMediationNetwork::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

size_t ScriptedMediationNetwork::count(const std::string& call) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), call));
}

// Forgets the recorded lines only; readiness and the initialised flag stay.
void ScriptedMediationNetwork::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

}  // namespace rr
