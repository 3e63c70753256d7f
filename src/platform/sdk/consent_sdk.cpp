/*
 * Keeps the process-wide pointer to the installed consent SDK behind a mutex and answers with a
 * fallback while that pointer is null. The fallback completes every request at once without an
 * error, so a start-up sequence that waits for consent still proceeds.
 */
#include "sdk/consent_sdk.h"

#include <mutex>

namespace rr {

namespace {

class NoConsentRequired : public ConsentSdk {
 public:
  // The completion runs before this returns, on the caller's thread, so the caller must not hold a
  // lock that its completion takes.
  void update(const ConsentRequestParameters&, Completion onComplete) override {
    if (onComplete) onComplete(std::nullopt);
  }
  void loadAndShowConsentFormIfRequired(Completion onComplete) override {
    if (onComplete) onComplete(std::nullopt);
  }
  bool canRequestAds() const override { return true; }
  ConsentStatus consentStatus() const override { return ConsentStatus::NotRequired; }
};

std::mutex& consentMutex() {
  static std::mutex m;
  return m;
}
ConsentSdk*& installedConsent() {
  static ConsentSdk* s = nullptr;
  return s;
}

}  // namespace

const char* consentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown: return "Unknown";
    case ConsentStatus::NotRequired: return "NotRequired";
    case ConsentStatus::Required: return "Required";
    case ConsentStatus::Obtained: return "Obtained";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

ConsentSdk& ConsentSdk::active() {
  static NoConsentRequired fallback;
  std::lock_guard lock(consentMutex());
  return installedConsent() ? *installedConsent() : fallback;
}

void ConsentSdk::setActive(ConsentSdk* sdk) {
  std::lock_guard lock(consentMutex());
  installedConsent() = sdk;
}

}  // namespace rr
