#pragma once
// Cross promotion as one more ad network: the provider contract over the registered
// CrossPromotionManager. It keeps no state; interstitials and banners come from the
// manager, rewarded ads never. Static interstitials and rectangle banners are not
// supported and throw, so a manager that lists this provider must not route them here.
#include "ads/i_ads_provider.h"
#include "core/component.h"

namespace rr {

class CrossPromotionAdsProvider : public Component, public IAdsProvider {
 public:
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
};

}  // namespace rr
