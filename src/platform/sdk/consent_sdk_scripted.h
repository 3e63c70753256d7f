#pragma once
// A consent SDK that a test drives by hand: requests wait until the test completes them.
#include <deque>
#include <mutex>

#include "sdk/consent_sdk.h"

namespace rr {

class ScriptedConsentSdk : public ConsentSdk {
 public:
  bool adsAllowed = true;  // canRequestAds
  ConsentStatus status = ConsentStatus::NotRequired;
  int updateCalls = 0;
  int formCalls = 0;
  bool lastTagForUnderAgeOfConsent = true;  // set by each update

  void update(const ConsentRequestParameters& parameters, Completion onComplete) override;
  void loadAndShowConsentFormIfRequired(Completion onComplete) override;
  bool canRequestAds() const override { return adsAllowed; }
  ConsentStatus consentStatus() const override { return status; }

  // The test's side; false when nothing of that kind is waiting.
  bool completeUpdate(std::optional<ConsentError> error = std::nullopt);
  bool completeForm(std::optional<ConsentError> error = std::nullopt);

 private:
  std::mutex mutex_;
  std::deque<Completion> updates_, forms_;
};

}  // namespace rr
