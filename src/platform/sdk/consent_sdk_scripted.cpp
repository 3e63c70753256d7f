/*
 * Queues completions in two separate lines, updates and forms, and releases the oldest of a kind
 * when the test asks. The completion runs on the thread that asks, and completing a request leaves
 * status and adsAllowed as they are.
 */
#include "sdk/consent_sdk_scripted.h"

namespace rr {

void ScriptedConsentSdk::update(const ConsentRequestParameters& parameters, Completion onComplete) {
  std::lock_guard lock(mutex_);
  ++updateCalls;
  lastTagForUnderAgeOfConsent = parameters.tagForUnderAgeOfConsent;
  updates_.push_back(std::move(onComplete));
}

void ScriptedConsentSdk::loadAndShowConsentFormIfRequired(Completion onComplete) {
  std::lock_guard lock(mutex_);
  ++formCalls;
  forms_.push_back(std::move(onComplete));
}

namespace {

bool complete(std::mutex& m, std::deque<ConsentSdk::Completion>& q, std::optional<ConsentError> error) {
  ConsentSdk::Completion cb;
  {
    std::lock_guard lock(m);
    if (q.empty()) return false;
    cb = std::move(q.front());
    q.pop_front();
  }
  // Called without the lock, so a completion can issue the next request. An empty completion still
  // counts as one completed.
  if (cb) cb(std::move(error));
  return true;
}

}  // namespace

bool ScriptedConsentSdk::completeUpdate(std::optional<ConsentError> error) {
  return complete(mutex_, updates_, std::move(error));
}

bool ScriptedConsentSdk::completeForm(std::optional<ConsentError> error) {
  return complete(mutex_, forms_, std::move(error));
}

}  // namespace rr
