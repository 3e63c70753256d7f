#pragma once
// The primary ad network's provider: banners (adaptive or standard), a medium rectangle,
// interstitials, a second "static" interstitial unit, rewarded and app-open ads, with
// their retries, and the revenue of every paid impression sent to attribution. The ads
// manager attaches it to its own object; it reads the manager's settings at every call.
//
// SDK events may come on the network's thread: every handler that touches state runs on
// the main thread (the SDK's main-thread option, and MainThreadDispatcher).
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ads/i_ads_provider.h"
#include "core/component.h"
#include "sdk/ad_network.h"
#include "sdk/consent_sdk.h"

namespace rr {

class AdsManager;

class AdMobAdsProvider : public Component, public IAdsProvider {
 public:
  // The network's published test units.
  static constexpr const char* kTestBannerID = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestRectBannerID = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialID = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedID = "ca-app-pub-3940256099942544/5224354917";
  static constexpr const char* kTestAppOpenID = "ca-app-pub-3940256099942544/9257395921";

  // Callbacks of the interstitial or static interstitial being shown (shared).
  StatusCallback _onCompleteInterstitialAdCallBack;
  StatusCallback _onFailedInterstitialAdCallBack;
  StatusCallback _onSkippedInterstitialAdCallBack;

  std::shared_ptr<AdBannerView> _bannerView;
  std::shared_ptr<AdBannerView> _rectBannerView;
  std::shared_ptr<InterstitialAd> _interstitialAd;
  std::shared_ptr<InterstitialAd> _staticInterstitialAd;
  std::shared_ptr<RewardedAd> _rewardedAd;
  std::shared_ptr<AppOpenAd> _appOpenAd;

  bool _showAppOpenOnFirstOpen = false;
  int _appOpenTierIndex = 0;
  int _interstitialTierIndex = 0;
  int _staticInterstitialTierIndex = 0;
  int _rewardTierIndex = 0;
  int _interstitialRetryAttempt = 0;
  int _staticInterstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  int _appOpenRetryAttempt = 0;
  int _bannerRetryAttempt = 5;  // seconds before the next banner load after a failure
  bool _isBannerLoaded = false;
  bool _rectBannerLoaded = false;
  bool _isInitialized = false;
  bool _hasAppBeenLaunchedOnce = false;

  // ---- the contract ----
  void Initialize() override;
  bool ShowBannerAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                    StatusCallback onFailedCallBack) override;
  bool ShowInterstitialAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                          StatusCallback onFailedCallBack) override;
  bool ShowStaticInterstitialAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                                StatusCallback onFailedCallBack) override;
  bool ShowRewardedAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                      StatusCallback onFailedCallBack) override;
  void LoadBannerAD() override;
  void LoadInterstitialAD() override;
  void LoadRewardedAD() override;
  void LoadAppOpenAD() override;
  bool CheckRewardIsAvailable() override;
  bool CheckInterstitialIsAvailable() override;
  bool CheckStaticInterstitialIsAvailable() override;
  bool CheckBannerIsAvailable() override;
  void HideBanner() override;
  void ShowHideBanner() override;
  void DestroyBanner() override;
  void LoadRectBanner() override;
  void ShowRectBanner() override;
  void HideRectBanner() override;

  // ---- its own ----
  void OnConsentInfoUpdated(std::optional<ConsentError> consentError);
  void InitializeAds();
  bool CheckADsInitialized() const { return _isInitialized; }
  void LoadAdsPlacements();
  AdRequest CreateAdRequest() const { return {}; }
  void LoadStaticInterstitialAD();
  void ShowAppOpenAD();
  void SafelyTryShowAppOpenAd();
  void EnableAppOpenCheck();
  bool CheckBannerToShow() const;
  bool CheckRectBannerToShow() const;
  bool CheckInterstitialToShow() const;
  bool CheckRewardToShow() const;
  bool CheckAppOpenToShow() const;

  void onFocus(bool focused) override;

 protected:
  void onDestroyed() override;

 private:
  using Handler = std::function<void(AdMobAdsProvider&)>;
  // Queues `f` for the main thread; a failure in it is logged after `failureText`.
  static void post(const Ref<AdMobAdsProvider>& self, const char* failureText, Handler f);
  // Runs `f` now when already on the main thread, else queues it.
  static void onMain(const Ref<AdMobAdsProvider>& self, std::thread::id mainThread, const char* failureText,
                     Handler f);

  AdsManager* manager() const;
  void onStartCompleted(bool started);
  void subscribeBanner(const std::shared_ptr<AdBannerView>& view, bool rect);
  void subscribeInterstitial(const std::shared_ptr<InterstitialAd>& ad, bool isStatic);
  void subscribeRewarded(const std::shared_ptr<RewardedAd>& ad);
  void subscribeAppOpen(const std::shared_ptr<AppOpenAd>& ad);
  void onInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
  void onStaticInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
  void onRewardedLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error);
  void onAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error);
  void onInterstitialClosed(bool isStatic);
  void onInterstitialFailedToOpen(bool isStatic, const AdError& error);
  // Paid events of every format; `ad` gives the network that served it.
  static void reportRevenue(const Ref<AdMobAdsProvider>& self, const AdValue& value,
                            std::function<AdResponseInfo()> response, const char* failureText);

  const std::thread::id mainThread_ = std::this_thread::get_id();
  bool startRequested_ = false;
};

}  // namespace rr
