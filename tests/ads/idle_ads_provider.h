#pragma once
// A provider with nothing to show: every check says no, every show fails, every load and
// hide does nothing. Test networks override only the formats they take part in.
#include "ads/i_ads_provider.h"
#include "core/component.h"

namespace rr {

class IdleAdsProvider : public Component, public IAdsProvider {
 public:
  void Initialize() override {}
  bool ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) override { return false; }
  bool ShowInterstitialAd(StatusCallback, StatusCallback, StatusCallback) override { return false; }
  bool ShowStaticInterstitialAd(StatusCallback, StatusCallback, StatusCallback) override { return false; }
  bool ShowRewardedAd(StatusCallback, StatusCallback, StatusCallback) override { return false; }
  void LoadBannerAD() override {}
  void LoadInterstitialAD() override {}
  void LoadRewardedAD() override {}
  void LoadAppOpenAD() override {}
  bool CheckRewardIsAvailable() override { return false; }
  bool CheckInterstitialIsAvailable() override { return false; }
  bool CheckStaticInterstitialIsAvailable() override { return false; }
  bool CheckBannerIsAvailable() override { return false; }
  void HideBanner() override {}
  void ShowHideBanner() override {}
  void DestroyBanner() override {}
  void LoadRectBanner() override {}
  void ShowRectBanner() override {}
  void HideRectBanner() override {}
};

}  // namespace rr
