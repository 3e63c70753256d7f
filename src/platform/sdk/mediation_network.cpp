/*
 * Supplies the mediation SDK that answers while none is installed, the process-wide slot for the
 * installed one, and the printable names of positions and errors. active() reads the slot under a
 * mutex and falls back to an object whose methods do nothing, so game code can call it without a
 * null check. That object raises no events either, so progress must not depend on one arriving.
 */
#include "sdk/mediation_network.h"

#include <mutex>

namespace rr {

namespace {

// The fallback: never starts, nothing is ever ready.
class UnavailableMediation : public MediationNetwork {
 public:
  void setSdkKey(const std::string&) override {}
  // No onSdkInitialized follows, so a caller that continues from that event stays where it is.
  void initializeSdk() override {}
  bool isInitialized() const override { return false; }
  // The default configuration has an empty country code and isSuccessfullyInitialized false, which
  // agrees with isInitialized().
  MediationSdkConfiguration sdkConfiguration() const override { return {}; }
  void showMediationDebugger() override {}
  void createBanner(const std::string&, MediationAdPosition) override {}
  void setBannerBackgroundColor(const std::string&, Color) override {}
  void setBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
  void showBanner(const std::string&) override {}
  void hideBanner(const std::string&) override {}
  void destroyBanner(const std::string&) override {}
  void createMRec(const std::string&, MediationAdPosition) override {}
  void showMRec(const std::string&) override {}
  void hideMRec(const std::string&) override {}
  void destroyMRec(const std::string&) override {}
  // Raises neither onAdLoaded nor onAdLoadFailed, so a retry driven by the failure event does not
  // start.
  void loadInterstitial(const std::string&) override {}
  bool isInterstitialReady(const std::string&) const override { return false; }
  // Neither onAdHidden nor onAdDisplayFailed follows. A caller that pauses the game until the ad
  // closes should check readiness first, which is false here.
  void showInterstitial(const std::string&, const std::string&, const std::string&) override {}
  void loadRewardedAd(const std::string&) override {}
  bool isRewardedAdReady(const std::string&) const override { return false; }
  void showRewardedAd(const std::string&, const std::string&, const std::string&) override {}
  void loadAppOpenAd(const std::string&) override {}
  bool isAppOpenAdReady(const std::string&) const override { return false; }
  void showAppOpenAd(const std::string&, const std::string&, const std::string&) override {}
};

// A static inside the function is built on first use, so it is ready even for a call made while
// other globals are being initialized.
std::mutex& mediationMutex() {
  static std::mutex m;
  return m;
}
// Returns a reference to the pointer itself so that setActive can assign through it; both users
// hold mediationMutex() while touching it.
MediationNetwork*& installedMediation() {
  static MediationNetwork* n = nullptr;
  return n;
}

}  // namespace

const char* mediationAdPositionName(MediationAdPosition position) {
  switch (position) {
    case MediationAdPosition::TopLeft: return "TopLeft";
    case MediationAdPosition::TopCenter: return "TopCenter";
    case MediationAdPosition::TopRight: return "TopRight";
    case MediationAdPosition::Centered: return "Centered";
    case MediationAdPosition::CenterLeft: return "CenterLeft";
    case MediationAdPosition::CenterRight: return "CenterRight";
    case MediationAdPosition::BottomLeft: return "BottomLeft";
    case MediationAdPosition::BottomCenter: return "BottomCenter";
    case MediationAdPosition::BottomRight: return "BottomRight";
  }
  // Values outside the nine places, such as a cast 9, end up here and read as the middle position.
  return "Centered";
}

const char* mediationErrorCodeName(MediationErrorCode code) {
  switch (code) {
    case MediationErrorCode::Unspecified: return "Unspecified";
    case MediationErrorCode::NoFill: return "NoFill";
    case MediationErrorCode::AdLoadFailed: return "AdLoadFailed";
    case MediationErrorCode::AdDisplayFailed: return "AdDisplayFailed";
    case MediationErrorCode::NetworkError: return "NetworkError";
    case MediationErrorCode::NetworkTimeout: return "NetworkTimeout";
    case MediationErrorCode::NoNetwork: return "NoNetwork";
    case MediationErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case MediationErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
  }
  // A code outside the enumerators gets the same name as Unspecified, so the text alone cannot
  // tell them apart.
  return "Unspecified";
}

MediationNetwork& MediationNetwork::active() {
  static UnavailableMediation fallback;
  // The lock covers only reading the pointer. The returned reference is used without it, so a
  // caller that keeps the reference goes on using the old network after a switch.
  std::lock_guard lock(mediationMutex());
  return installedMediation() ? *installedMediation() : fallback;
}

void MediationNetwork::setActive(MediationNetwork* network) {
  std::lock_guard lock(mediationMutex());
  // Only the pointer changes. Events are members of each network object, so handlers attached to
  // the previous network or to the fallback do not carry over; install first, then subscribe.
  installedMediation() = network;
}

}  // namespace rr
