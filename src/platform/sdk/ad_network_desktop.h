#pragma once
// The primary ad network simulated on this machine, as the profile says: start-up time,
// fill, load time, load and display errors, revenue per impression. Work happens on the
// network's thread; view and ad events are raised there, or held for the main thread
// (pumpMainThread) once setRaiseAdEventsOnMainThread(true) is set, as the real SDK does.
//
// Full-screen ads are overlays that close after the profile's showSeconds, or when the
// user closes them (closeOverlay); a rewarded ad grants its reward at rewardSeconds,
// unless the user closes it before or the profile's skip says so.
#include <memory>
#include <optional>
#include <vector>

#include "sdk/ad_network.h"
#include "sdk/ad_network_thread.h"
#include "sdk/ad_screen.h"
#include "sdk/ad_simulation_profile.h"

namespace rr {

class DesktopAdNetwork : public AdNetwork {
 public:
  // `thread` outlives this network.
  DesktopAdNetwork(AdNetworkThread& thread, AdSimulationProfile profile = {});
  ~DesktopAdNetwork() override;  // views and ads still held elsewhere go quiet
  DesktopAdNetwork(const DesktopAdNetwork&) = delete;
  DesktopAdNetwork& operator=(const DesktopAdNetwork&) = delete;

  // Applies to requests made from now on.
  void setProfile(AdSimulationProfile profile);
  // Asked at each load request (main thread): while it answers false, loads fail.
  void setReachability(std::function<bool()> reachable);

  void initialize(std::function<void(const AdInitializationStatus* status)> onComplete) override;
  void setAppPauseOnBackground(bool pause) override;
  void setRaiseAdEventsOnMainThread(bool onMainThread) override;
  void setRequestConfiguration(const AdRequestConfiguration& configuration) override;
  AdSize currentOrientationAnchoredAdaptiveBannerSize(int width) const override;
  std::shared_ptr<AdBannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
  std::shared_ptr<AdBannerView> createBannerView(const std::string& adUnitId, AdSize size, int x, int y) override;
  void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> onLoaded) override;
  void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback<RewardedAd> onLoaded) override;
  void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                     AdLoadCallback<AppOpenAd> onLoaded) override;

  // Main thread: raises the events held for it. Returns how many.
  size_t pumpMainThread();

  // What is on screen.
  std::vector<AdViewState> views() const;
  std::optional<AdOverlayState> overlay() const;
  // The user taps the overlay's close button / the ad. False without an overlay.
  bool closeOverlay();
  bool clickOverlay();

  bool raisesEventsOnMainThread() const;
  bool pausesAppOnBackground() const;
  AdRequestConfiguration requestConfiguration() const;

  struct Core;

 private:
  std::shared_ptr<AdBannerView> createView(const std::string& adUnitId, AdSize size, AdPosition position, int x,
                                           int y);

  std::shared_ptr<Core> core_;
};

}  // namespace rr
