#pragma once
// The mediation network simulated on this machine, as the profile says. Loads, shows
// and their events happen on the network's own thread; the SDK keeps the loaded ads and
// answers whether a unit is ready. Each fill is credited to the next of the profile's
// ad sources in turn. Banners and medium rectangles load once when created (no refresh,
// no retry); full-screen ads are overlays that close after showSeconds or when closed.
#include <memory>
#include <optional>
#include <vector>

#include "sdk/ad_network_thread.h"
#include "sdk/ad_screen.h"
#include "sdk/ad_simulation_profile.h"
#include "sdk/mediation_network.h"

namespace rr {

class DesktopMediationNetwork : public MediationNetwork {
 public:
  // `thread` outlives this network.
  DesktopMediationNetwork(AdNetworkThread& thread, AdSimulationProfile profile = {});
  ~DesktopMediationNetwork() override;
  DesktopMediationNetwork(const DesktopMediationNetwork&) = delete;
  DesktopMediationNetwork& operator=(const DesktopMediationNetwork&) = delete;

  void setProfile(AdSimulationProfile profile);
  // Asked at each load request (main thread): while it answers false, loads fail.
  void setReachability(std::function<bool()> reachable);

  void setSdkKey(const std::string& sdkKey) override;
  void initializeSdk() override;
  bool isInitialized() const override;
  MediationSdkConfiguration sdkConfiguration() const override;
  void showMediationDebugger() override;

  void createBanner(const std::string& adUnitId, MediationAdPosition position) override;
  void setBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                               const std::string& value) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;
  void destroyBanner(const std::string& adUnitId) override;

  void createMRec(const std::string& adUnitId, MediationAdPosition position) override;
  void showMRec(const std::string& adUnitId) override;
  void hideMRec(const std::string& adUnitId) override;
  void destroyMRec(const std::string& adUnitId) override;

  void loadInterstitial(const std::string& adUnitId) override;
  bool isInterstitialReady(const std::string& adUnitId) const override;
  void showInterstitial(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
  void loadRewardedAd(const std::string& adUnitId) override;
  bool isRewardedAdReady(const std::string& adUnitId) const override;
  void showRewardedAd(const std::string& adUnitId, const std::string& placement,
                      const std::string& customData) override;
  void loadAppOpenAd(const std::string& adUnitId) override;
  bool isAppOpenAdReady(const std::string& adUnitId) const override;
  void showAppOpenAd(const std::string& adUnitId, const std::string& placement,
                     const std::string& customData) override;

  std::vector<AdViewState> views() const;
  std::optional<AdOverlayState> overlay() const;
  bool closeOverlay();
  bool clickOverlay();
  bool mediationDebuggerShown() const;
  std::string sdkKey() const;
  // The extra parameters a banner was given, "key=value" in the order set.
  std::vector<std::string> bannerExtraParameters(const std::string& adUnitId) const;

  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

}  // namespace rr
