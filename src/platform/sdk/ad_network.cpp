/*
 * Keeps the one process-wide pointer to the installed ad network and supplies a fallback while
 * none is set, so callers get a usable object either way. The fallback answers inside the call
 * itself, on the caller's thread: a start completes with a null status and a load reports
 * kNotInstalled. The text forms of errors, response details and positions are built here too.
 */
#include "sdk/ad_network.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace rr {

namespace {

const AdError kNotInstalled{0, "com.ragdollrumble.ads", "No ad network is installed."};

class UnavailableBannerView : public AdBannerView {
 public:
  // Raises before returning, so a failure handler has to be subscribed before loadAd() is called.
  void loadAd(const AdRequest&) override { onBannerAdLoadFailed.raise(kNotInstalled); }
  void show() override {}
  void hide() override {}
  void destroy() override {}
  AdResponseInfo responseInfo() const override { return {}; }
};

// The fallback: nothing starts and nothing fills.
class UnavailableAdNetwork : public AdNetwork {
 public:
  void initialize(std::function<void(const AdInitializationStatus*)> onComplete) override {
    if (onComplete) onComplete(nullptr);
  }
  void setAppPauseOnBackground(bool) override {}
  void setRaiseAdEventsOnMainThread(bool) override {}
  void setRequestConfiguration(const AdRequestConfiguration&) override {}
  AdSize currentOrientationAnchoredAdaptiveBannerSize(int width) const override {
    return {AdSize::Kind::AnchoredAdaptive, width, 50};
  }
  std::shared_ptr<AdBannerView> createBannerView(const std::string&, AdSize, AdPosition) override {
    return std::make_shared<UnavailableBannerView>();
  }
  std::shared_ptr<AdBannerView> createBannerView(const std::string&, AdSize, int, int) override {
    return std::make_shared<UnavailableBannerView>();
  }
  void loadInterstitialAd(const std::string&, const AdRequest&, AdLoadCallback<InterstitialAd> cb) override {
    if (cb) cb(nullptr, kNotInstalled);
  }
  void loadRewardedAd(const std::string&, const AdRequest&, AdLoadCallback<RewardedAd> cb) override {
    if (cb) cb(nullptr, kNotInstalled);
  }
  void loadAppOpenAd(const std::string&, const AdRequest&, AdLoadCallback<AppOpenAd> cb) override {
    if (cb) cb(nullptr, kNotInstalled);
  }
};

// Function-local statics are built on first use, so installing a network from another file's
// static initialiser does not depend on initialisation order.
std::mutex& adNetworkMutex() {
  static std::mutex m;
  return m;
}
AdNetwork*& installedAdNetwork() {
  static AdNetwork* n = nullptr;
  return n;
}

}  // namespace

std::string AdError::toString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

// The ordered type keeps the keys in the order written, and an indent of -1 puts the text on one
// line.
std::string AdResponseInfo::toString() const {
  nlohmann::ordered_json j{{"Response ID", responseId},
                           {"Mediation Adapter Class Name", loadedAdapterClassName},
                           {"Loaded Adapter Response", {{"Ad Source Name", loadedAdapterAdSourceName}}}};
  // Texts come from the network: never fail on bad UTF-8.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* adPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return "Top";
    case AdPosition::Bottom: return "Bottom";
    case AdPosition::TopLeft: return "TopLeft";
    case AdPosition::TopRight: return "TopRight";
    case AdPosition::BottomLeft: return "BottomLeft";
    case AdPosition::BottomRight: return "BottomRight";
    case AdPosition::Center: return "Center";
    case AdPosition::Custom: return "Custom";
  }
  // Reached by a value cast from outside the enum; the switch has no default, so compilers can
  // warn about an unhandled new position.
  return "Custom";
}

// The lock covers picking the network, not using it: a replaced network has to outlive calls
// already made through the returned reference.
AdNetwork& AdNetwork::active() {
  static UnavailableAdNetwork fallback;
  std::lock_guard lock(adNetworkMutex());
  return installedAdNetwork() ? *installedAdNetwork() : fallback;
}

void AdNetwork::setActive(AdNetwork* network) {
  std::lock_guard lock(adNetworkMutex());
  installedAdNetwork() = network;
}

}  // namespace rr
