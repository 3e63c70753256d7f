#pragma once
// The mediation network's SDK as the game uses it. Ads are named by their unit
// identifier; the SDK keeps the loaded ads and answers whether a unit is ready. Each ad
// is served by one of several ad sources, named in the ad information of its events.
// Events are raised on the SDK's own thread.
//
// The game reaches the installed SDK through MediationNetwork::active(); without one,
// the SDK never finishes starting and nothing is ever ready.
#include <string>

#include "core/math.h"
#include "sdk/ad_event.h"

namespace rr {

// The nine places of banners and medium rectangles, in the SDK's numbering.
enum class MediationAdPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};
const char* mediationAdPositionName(MediationAdPosition position);

enum class MediationErrorCode {
  Unspecified,
  NoFill,
  AdLoadFailed,
  AdDisplayFailed,
  NetworkError,
  NetworkTimeout,
  NoNetwork,
  FullscreenAdAlreadyShowing,
  FullscreenAdNotReady,
};
// The code's name as the SDK prints it: "NoFill", "NetworkTimeout", ...
const char* mediationErrorCodeName(MediationErrorCode code);

struct MediationErrorInfo {
  MediationErrorCode code = MediationErrorCode::Unspecified;
  std::string message;
};

struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;  // "BANNER", "MREC", "INTER", "REWARDED", "APPOPEN"
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  double revenue = 0;  // in USD, for this impression
};

struct MediationReward {
  std::string label;
  int amount = 0;
};

struct MediationSdkConfiguration {
  std::string countryCode;  // two letters, upper case
  bool isSuccessfullyInitialized = false;
};

class MediationNetwork {
 public:
  struct ViewEvents {
    AdEvent<const std::string&, const MediationAdInfo&> onAdLoaded;
    AdEvent<const std::string&, const MediationErrorInfo&> onAdLoadFailed;
    AdEvent<const std::string&, const MediationAdInfo&> onAdClicked;
    AdEvent<const std::string&, const MediationAdInfo&> onAdRevenuePaid;
  };
  struct FullScreenEvents {
    AdEvent<const std::string&, const MediationAdInfo&> onAdLoaded;
    AdEvent<const std::string&, const MediationErrorInfo&> onAdLoadFailed;
    AdEvent<const std::string&, const MediationAdInfo&> onAdDisplayed;
    AdEvent<const std::string&, const MediationErrorInfo&, const MediationAdInfo&> onAdDisplayFailed;
    AdEvent<const std::string&, const MediationAdInfo&> onAdClicked;
    AdEvent<const std::string&, const MediationAdInfo&> onAdHidden;
    AdEvent<const std::string&, const MediationAdInfo&> onAdRevenuePaid;
  };
  struct RewardedEvents : FullScreenEvents {
    AdEvent<const std::string&, const MediationReward&, const MediationAdInfo&> onAdReceivedReward;
  };

  virtual ~MediationNetwork() = default;

  AdEvent<const MediationSdkConfiguration&> onSdkInitialized;
  ViewEvents bannerEvents;
  ViewEvents mrecEvents;
  FullScreenEvents interstitialEvents;
  RewardedEvents rewardedEvents;
  FullScreenEvents appOpenEvents;

  virtual void setSdkKey(const std::string& sdkKey) = 0;
  virtual void initializeSdk() = 0;
  virtual bool isInitialized() const = 0;
  virtual MediationSdkConfiguration sdkConfiguration() const = 0;
  virtual void showMediationDebugger() = 0;

  virtual void createBanner(const std::string& adUnitId, MediationAdPosition position) = 0;
  virtual void setBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;
  virtual void destroyBanner(const std::string& adUnitId) = 0;

  virtual void createMRec(const std::string& adUnitId, MediationAdPosition position) = 0;
  virtual void showMRec(const std::string& adUnitId) = 0;
  virtual void hideMRec(const std::string& adUnitId) = 0;
  virtual void destroyMRec(const std::string& adUnitId) = 0;

  virtual void loadInterstitial(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void showInterstitial(const std::string& adUnitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;

  virtual void loadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool isRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void showRewardedAd(const std::string& adUnitId, const std::string& placement = {},
                              const std::string& customData = {}) = 0;

  virtual void loadAppOpenAd(const std::string& adUnitId) = 0;
  virtual bool isAppOpenAdReady(const std::string& adUnitId) const = 0;
  virtual void showAppOpenAd(const std::string& adUnitId, const std::string& placement = {},
                             const std::string& customData = {}) = 0;

  // Never null; see the file comment.
  static MediationNetwork& active();
  // The caller keeps `network` alive while installed; nullptr restores the fallback.
  static void setActive(MediationNetwork* network);
};

}  // namespace rr
