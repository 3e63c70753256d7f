#pragma once
// The one contract every ad network's provider implements. The ads manager keeps its
// providers in a list and talks to them only through this; each provider decides by
// itself, at every call, whether it serves a format (the manager's network settings).
#include <functional>
#include <string>

namespace rr {

// Called with a status text ("Interstitial Shown", or empty); may be empty itself.
using StatusCallback = std::function<void(const std::string&)>;

class IAdsProvider {
 public:
  virtual ~IAdsProvider() = default;

  virtual void Initialize() = 0;
  // The show operations never block; callbacks run later, on the main thread.
  virtual bool ShowBannerAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                            StatusCallback onFailedCallBack) = 0;
  virtual bool ShowInterstitialAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                                  StatusCallback onFailedCallBack) = 0;
  virtual bool ShowStaticInterstitialAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                                        StatusCallback onFailedCallBack) = 0;
  virtual bool ShowRewardedAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                              StatusCallback onFailedCallBack) = 0;
  virtual void LoadBannerAD() = 0;
  virtual void LoadInterstitialAD() = 0;
  virtual void LoadRewardedAD() = 0;
  virtual void LoadAppOpenAD() = 0;
  virtual bool CheckRewardIsAvailable() = 0;
  virtual bool CheckInterstitialIsAvailable() = 0;
  virtual bool CheckStaticInterstitialIsAvailable() = 0;
  virtual bool CheckBannerIsAvailable() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowHideBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void LoadRectBanner() = 0;
  virtual void ShowRectBanner() = 0;
  virtual void HideRectBanner() = 0;
};

}  // namespace rr
