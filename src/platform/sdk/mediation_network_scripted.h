#pragma once
// A mediation network that a test drives by hand: every call is recorded as one line
// ("createBanner UNIT 7", "loadInterstitial UNIT", ...), readiness is what the test
// sets, and events are raised by the test through the public event members (from any
// thread, runOnOtherThread in sdk/ad_network_scripted.h). A show consumes the ready ad.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sdk/mediation_network.h"

namespace rr {

class ScriptedMediationNetwork : public MediationNetwork {
 public:
  MediationSdkConfiguration configuration{"US", true};

  void setSdkKey(const std::string& sdkKey) override { record("setSdkKey " + sdkKey); }
  void initializeSdk() override { record("initializeSdk"); }
  bool isInitialized() const override;
  MediationSdkConfiguration sdkConfiguration() const override { return configuration; }
  void showMediationDebugger() override { record("showMediationDebugger"); }

  void createBanner(const std::string& unit, MediationAdPosition position) override;
  void setBannerBackgroundColor(const std::string& unit, Color color) override;
  void setBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
  void showBanner(const std::string& unit) override { record("showBanner " + unit); }
  void hideBanner(const std::string& unit) override { record("hideBanner " + unit); }
  void destroyBanner(const std::string& unit) override { record("destroyBanner " + unit); }

  void createMRec(const std::string& unit, MediationAdPosition position) override;
  void showMRec(const std::string& unit) override { record("showMRec " + unit); }
  void hideMRec(const std::string& unit) override { record("hideMRec " + unit); }
  void destroyMRec(const std::string& unit) override { record("destroyMRec " + unit); }

  void loadInterstitial(const std::string& unit) override { record("loadInterstitial " + unit); }
  bool isInterstitialReady(const std::string& unit) const override { return isReady("interstitial", unit); }
  void showInterstitial(const std::string& unit, const std::string& placement, const std::string& data) override;
  void loadRewardedAd(const std::string& unit) override { record("loadRewardedAd " + unit); }
  bool isRewardedAdReady(const std::string& unit) const override { return isReady("rewarded", unit); }
  void showRewardedAd(const std::string& unit, const std::string& placement, const std::string& data) override;
  void loadAppOpenAd(const std::string& unit) override { record("loadAppOpenAd " + unit); }
  bool isAppOpenAdReady(const std::string& unit) const override { return isReady("appOpen", unit); }
  void showAppOpenAd(const std::string& unit, const std::string& placement, const std::string& data) override;

  // The test's side.
  void setReady(const std::string& format, const std::string& unit, bool ready);
  // Raises the SDK-initialised event with `configuration`.
  void completeInitialize();
  std::vector<std::string> calls() const;
  // How many recorded calls are exactly `call`.
  size_t count(const std::string& call) const;
  void clearCalls();

 private:
  void record(std::string call);
  bool isReady(const std::string& format, const std::string& unit) const;
  void consume(const std::string& format, const std::string& unit);

  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::set<std::pair<std::string, std::string>> ready_;
  bool initialized_ = false;
};

}  // namespace rr
