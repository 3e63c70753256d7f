#pragma once
// The primary ad network's SDK as the game uses it: start-up with an initialisation
// status, banner views (also medium rectangles), and interstitial, rewarded and
// app-open ads that load into an ad object or an error. Events of views and ads may
// be raised on the network's own thread unless setRaiseAdEventsOnMainThread(true).
//
// The game reaches the installed network through AdNetwork::active(); the app installs
// the desktop simulation, tests a double. Without one, a network that never starts
// answers (start completes without a status, every load fails).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad_event.h"

namespace rr {

struct AdError {
  int code = 0;
  std::string domain;
  std::string message;
  // "Code: 3, Domain: ..., Message: ..." as the network prints its errors.
  std::string toString() const;
};

// A paid impression: micro-units of `currencyCode` (1 000 000 = one unit).
struct AdValue {
  enum class Precision { Unknown, Estimated, PublisherProvided, Precise };
  int64_t valueMicros = 0;
  std::string currencyCode;
  Precision precision = Precision::Unknown;
};

// What served an ad: the network reports the mediated source that filled it.
struct AdResponseInfo {
  std::string responseId;
  std::string loadedAdapterClassName;
  std::string loadedAdapterAdSourceName;
  bool empty() const { return responseId.empty() && loadedAdapterAdSourceName.empty(); }
  std::string toString() const;  // JSON text, the network's own form
};

struct AdReward {
  std::string type;
  double amount = 0;
};

// Per-adapter state after start-up.
struct AdapterStatus {
  enum class State { NotReady, Ready };
  State state = State::NotReady;
  std::string description;
  int latencyMillis = 0;
};
struct AdInitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
};

// A request carries no targeting in this game; the members exist for completeness.
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
};

struct AdRequestConfiguration {
  std::vector<std::string> testDeviceIds;
  std::string maxAdContentRating;  // empty: the network's default
};

struct AdSize {
  enum class Kind { Banner, MediumRectangle, AnchoredAdaptive };
  static constexpr int kFullWidth = -1;  // resolved by the network to the screen width

  Kind kind = Kind::Banner;
  int width = 320;  // density-independent pixels
  int height = 50;  // adaptive sizes: 0 until the network resolves them

  static AdSize banner() { return {Kind::Banner, 320, 50}; }
  static AdSize mediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  static AdSize anchoredAdaptive(int width = kFullWidth) { return {Kind::AnchoredAdaptive, width, 0}; }
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };
const char* adPositionName(AdPosition position);

// A banner or medium rectangle on screen. A loaded view is visible unless hidden.
class AdBannerView {
 public:
  virtual ~AdBannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;  // the view raises nothing afterwards
  virtual AdResponseInfo responseInfo() const = 0;

  AdEvent<> onBannerAdLoaded;
  AdEvent<const AdError&> onBannerAdLoadFailed;
  AdEvent<const AdValue&> onAdPaid;
  AdEvent<> onAdImpressionRecorded;
  AdEvent<> onAdClicked;
  AdEvent<> onAdFullScreenContentOpened;
  AdEvent<> onAdFullScreenContentClosed;
};

// A loaded interstitial, rewarded or app-open ad.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // False once shown, expired or destroyed.
  virtual bool canShowAd() const = 0;
  virtual void destroy() = 0;
  virtual AdResponseInfo responseInfo() const = 0;

  AdEvent<const AdValue&> onAdPaid;
  AdEvent<> onAdImpressionRecorded;
  AdEvent<> onAdClicked;
  AdEvent<> onAdFullScreenContentOpened;
  AdEvent<> onAdFullScreenContentClosed;
  AdEvent<const AdError&> onAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class AppOpenAd : public FullScreenAd {
 public:
  virtual void show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `onUserEarnedReward` is called when the user has earned it, before the close.
  virtual void show(std::function<void(const AdReward&)> onUserEarnedReward) = 0;
};

// Load results: an ad, an error, or (a network fault) neither.
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  // `onComplete` gets the status, or nullptr when the start failed.
  virtual void initialize(std::function<void(const AdInitializationStatus* status)> onComplete) = 0;
  // Pauses the app while a full-screen ad is in front (honoured by one mobile platform).
  virtual void setAppPauseOnBackground(bool pause) = 0;
  // Raise view and ad events on the main thread instead of the network's.
  virtual void setRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void setRequestConfiguration(const AdRequestConfiguration& configuration) = 0;

  // The anchored adaptive size for the current orientation (kFullWidth: the screen's).
  virtual AdSize currentOrientationAnchoredAdaptiveBannerSize(int width) const = 0;

  virtual std::shared_ptr<AdBannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
  virtual std::shared_ptr<AdBannerView> createBannerView(const std::string& adUnitId, AdSize size, int x,
                                                         int y) = 0;

  virtual void loadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void loadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              AdLoadCallback<RewardedAd> onLoaded) = 0;
  virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                             AdLoadCallback<AppOpenAd> onLoaded) = 0;

  // Never null; see the file comment.
  static AdNetwork& active();
  // The caller keeps `network` alive while installed; nullptr restores the fallback.
  static void setActive(AdNetwork* network);
};

}  // namespace rr
