#pragma once
// The mediation network's provider. One ad unit per format, taken from the ads manager;
// the SDK holds the loaded ads and the provider only asks whether one is ready. It
// serves a format only while the manager's setting for it is Applovin, and never the
// static interstitial. Paid impressions go to attribution and, as "ad_impression", to
// the analytics service.
//
// Status callbacks come back one second (real time) after the event that releases them,
// from the release routine; SDK events reach the provider through MainThreadDispatcher.
#include <functional>
#include <string>
#include <vector>

#include "ads/i_ads_provider.h"
#include "core/component.h"
#include "core/routine.h"
#include "sdk/mediation_network.h"

namespace rr {

class AdsManager;

class MaxAdsProvider : public Component, public IAdsProvider {
 public:
  StatusCallback _onCompleteInterstitialAdCallBack;
  StatusCallback _onFailedInterstitialAdCallBack;
  StatusCallback _onSkippedInterstitialAdCallBack;
  StatusCallback _onCompleteRewardedAdCallBack;
  StatusCallback _onFailedRewardedAdCallBack;
  StatusCallback _onSkippedRewardedAdCallBack;
  int _interstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  bool _appOpenCheckForColdStart = true;
  bool _bannerIsHiddenForAppOpen = false;
  bool _isBannerLoaded = false;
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
  bool CheckStaticInterstitialIsAvailable() override { return false; }
  bool CheckBannerIsAvailable() override;
  void HideBanner() override;
  void ShowHideBanner() override;
  void DestroyBanner() override;
  void LoadRectBanner() override;
  void ShowRectBanner() override;
  void HideRectBanner() override;

  // ---- its own ----
  void InitializeBannerAd();
  void InitializeInterstitialAd();
  void InitializeRewardedAd();
  void InitializeAppOpenAd();
  void ShowAppOpenIfReady();
  void SafelyTryShowAppOpenAd();
  // The release routine: 1 s of real time, then `action` (with an empty text), the
  // app-open gate open again, and the banner back if an app-open ad hid it.
  Routine ChangeAppOpenStatusToShow(StatusCallback action);
  bool CheckBannerToShow() const;
  bool CheckRectBannerToShow() const;
  bool CheckInterstitialToShow() const;
  bool CheckRewardToShow() const;
  bool CheckAppOpenToShow() const;

  // The SDK's place numbers for the manager's banner and rectangle placements.
  static MediationAdPosition bannerPosition(int bannerPlacement);
  static MediationAdPosition rectBannerPosition(int rectBannerPlacement);

  void onFocus(bool focused) override;

 protected:
  void onDestroyed() override;

 private:
  AdsManager* manager() const;
  void onSdkInitialized();
  void onAppOpenLoaded();
  void release(StatusCallback action);
  // `kind`: "Interstitial" (banners, interstitials, rewarded), "AppOpen" or "MREC".
  void reportRevenue(const char* kind, const MediationAdInfo& info);

  bool mrecSubscribed_ = false;
};

}  // namespace rr
