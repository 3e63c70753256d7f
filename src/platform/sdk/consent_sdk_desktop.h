#pragma once
// The consent SDK simulated on this machine: the profile's "consent" member says whether
// the user's region requires consent, whether the update or the form fails, and what the
// user answers on the form. Completions come on the network thread given.
#include <mutex>

#include "sdk/ad_network_thread.h"
#include "sdk/ad_simulation_profile.h"
#include "sdk/consent_sdk.h"

namespace rr {

class DesktopConsentSdk : public ConsentSdk {
 public:
  // `thread` outlives this SDK.
  DesktopConsentSdk(AdNetworkThread& thread, AdSimulationProfile profile = {});
  ~DesktopConsentSdk() override;

  void setProfile(AdSimulationProfile profile);

  void update(const ConsentRequestParameters& parameters, Completion onComplete) override;
  void loadAndShowConsentFormIfRequired(Completion onComplete) override;
  bool canRequestAds() const override;
  ConsentStatus consentStatus() const override;

  int formsShown() const;
  bool lastTagForUnderAgeOfConsent() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace rr
