/*
 * Serves banner, medium rectangle, interstitial, rewarded and app-open ads through the MAX SDK,
 * for whichever formats the ads manager assigns to Applovin. Initialize subscribes and starts the
 * SDK; the initialized event then sets up format by format. Handlers that touch provider state run
 * through the main thread queue. Showing a full-screen ad clears the manager's
 * isReadyToShowAppOpen flag, and the release routine sets it again after a one-second wait,
 * running the caller's callback first. Focus changes and a cold-start load reach app-open ads
 * through a delayed attempt that checks everything again.
 */
#include "ads/max_ads_provider.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <tuple>
#include <type_traits>

#include "ads/ads_manager.h"
#include "ads/main_thread_dispatcher.h"
#include "core/log.h"
#include "scene/reflection.h"
#include "sdk/analytics_service.h"
#include "sdk/attribution_service.h"

namespace rr {

RR_REFLECT(MaxAdsProvider) {
  t.field("_interstitialRetryAttempt", &MaxAdsProvider::_interstitialRetryAttempt);
  t.field("_rewardedRetryAttempt", &MaxAdsProvider::_rewardedRetryAttempt);
  t.field("_appOpenCheckForColdStart", &MaxAdsProvider::_appOpenCheckForColdStart);
  t.field("_bannerIsHiddenForAppOpen", &MaxAdsProvider::_bannerIsHiddenForAppOpen);
  t.field("_isBannerLoaded", &MaxAdsProvider::_isBannerLoaded);
  t.field("_hasAppBeenLaunchedOnce", &MaxAdsProvider::_hasAppBeenLaunchedOnce);
  // The delayed calls below pass "LoadInterstitialAD", "LoadRewardedAD" and
  // "SafelyTryShowAppOpenAd" to invoke as text, so renaming one of these operations means changing
  // both places.
  t.operation("Initialize", &MaxAdsProvider::Initialize);
  t.operation("LoadBannerAD", &MaxAdsProvider::LoadBannerAD);
  t.operation("LoadInterstitialAD", &MaxAdsProvider::LoadInterstitialAD);
  t.operation("LoadRewardedAD", &MaxAdsProvider::LoadRewardedAD);
  t.operation("LoadAppOpenAD", &MaxAdsProvider::LoadAppOpenAD);
  t.operation("HideBanner", &MaxAdsProvider::HideBanner);
  t.operation("ShowHideBanner", &MaxAdsProvider::ShowHideBanner);
  t.operation("DestroyBanner", &MaxAdsProvider::DestroyBanner);
  t.operation("LoadRectBanner", &MaxAdsProvider::LoadRectBanner);
  t.operation("ShowRectBanner", &MaxAdsProvider::ShowRectBanner);
  t.operation("HideRectBanner", &MaxAdsProvider::HideRectBanner);
  t.operation("InitializeBannerAd", &MaxAdsProvider::InitializeBannerAd);
  t.operation("InitializeInterstitialAd", &MaxAdsProvider::InitializeInterstitialAd);
  t.operation("InitializeRewardedAd", &MaxAdsProvider::InitializeRewardedAd);
  t.operation("InitializeAppOpenAd", &MaxAdsProvider::InitializeAppOpenAd);
  t.operation("ShowAppOpenIfReady", &MaxAdsProvider::ShowAppOpenIfReady);
  t.operation("SafelyTryShowAppOpenAd", &MaxAdsProvider::SafelyTryShowAppOpenAd);
}

namespace {

constexpr const char* kMaxCallbackFailure = "[MAX LoadCallback] Exception: ";

// Subscribes `h(provider, args...)` to run on the main thread for each raise of `event`.
// Handlers outlive nothing: once the provider has gone they do nothing.
template <class... Args, class H>
void posted(AdEvent<Args...>& event, Ref<MaxAdsProvider> self, H h) {
  event.subscribe([self, h](Args... args) {
    // Event arguments may be references that live only as long as the raise. Decayed copies travel
    // in the tuple instead, because the action runs later, when the queue is drained.
    MainThreadDispatcher::Enqueue([self, h, values = std::make_tuple(std::decay_t<Args>(args)...)] {
      // The Ref is resolved when the action runs, not when the event is raised, as the provider
      // can be destroyed between the two.
      MaxAdsProvider* p = self.get();
      if (!p) return;
      // A throw would end the dispatcher's pass and leave the actions behind this one queued for
      // the next frame, so standard exceptions stop here with a log line.
      try {
        std::apply([&](const auto&... a) { h(*p, a...); }, values);
      } catch (const std::exception& e) {
        Log::error(std::string(kMaxCallbackFailure) + e.what());
      }
    });
  });
}

// A double as the shortest text that reads back the same ("0.05").
std::string number(double v) {
  // to_chars writes no terminating zero, so the string is built from the end pointer. It also
  // ignores the locale, which keeps '.' as the decimal separator. to_string is the fallback should
  // the buffer be too small.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}

// The analytics layer's event for a paid mediation impression.
void logAdImpression(const MediationAdInfo& info) {
  AnalyticsService::active().logEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                        {"ad_source", info.networkName},
                                                        {"ad_unit_name", info.adUnitIdentifier},
                                                        {"ad_format", info.adFormat},
                                                        {"value", info.revenue},
                                                        {"currency", "USD"}});
}

}  // namespace

// Looked up anew at each use and null when no manager is registered, so no pointer to it is kept
// in the provider.
AdsManager* MaxAdsProvider::manager() const { return AdsManager::Instance.get(); }

// The network setting is read at each call, so a change in the manager takes effect at the next
// operation. A true result also proves that the manager exists; callers rely on this and use
// manager() afterwards without a null test. The four checks that follow work the same way.
bool MaxAdsProvider::CheckBannerToShow() const {
  AdsManager* m = manager();
  return m && m->bannerNetworkType == NetworkType::Applovin;
}
bool MaxAdsProvider::CheckRectBannerToShow() const {
  AdsManager* m = manager();
  return m && m->rectBannerNetworkType == NetworkType::Applovin;
}
bool MaxAdsProvider::CheckInterstitialToShow() const {
  AdsManager* m = manager();
  return m && m->interstitialNetworkType == NetworkType::Applovin;
}
bool MaxAdsProvider::CheckRewardToShow() const {
  AdsManager* m = manager();
  return m && m->rewardedNetworkType == NetworkType::Applovin;
}
bool MaxAdsProvider::CheckAppOpenToShow() const {
  AdsManager* m = manager();
  return m && m->appOpenNetworkType == NetworkType::Applovin;
}

// Any placement other than top or bottom, including a number outside the enum, ends up centered.
MediationAdPosition MaxAdsProvider::bannerPosition(int placement) {
  if (placement == static_cast<int>(BannerPlacement::Top)) return MediationAdPosition::TopCenter;
  if (placement == static_cast<int>(BannerPlacement::Bottom)) return MediationAdPosition::BottomCenter;
  return MediationAdPosition::Centered;
}

// The placement number indexes the table directly, so the order of the entries must follow the
// numbering of the rectangle placements: 0 gives TopLeft, 3 gives Centered, 6 gives BottomRight.
MediationAdPosition MaxAdsProvider::rectBannerPosition(int placement) {
  static constexpr MediationAdPosition table[] = {
      MediationAdPosition::TopLeft,    MediationAdPosition::TopCenter,    MediationAdPosition::TopRight,
      MediationAdPosition::Centered,   MediationAdPosition::BottomLeft,   MediationAdPosition::BottomCenter,
      MediationAdPosition::BottomRight};
  // Keeps the index inside the seven entries; 7 or -1 gives TopCenter.
  if (placement < 0 || placement > 6) return MediationAdPosition::TopCenter;  // Custom and beyond
  return table[placement];
}

void MaxAdsProvider::onDestroyed() {
  // The SDK keeps our handlers; they do nothing once we are gone. What we put on screen goes.
  AdsManager* m = manager();
  // The ad unit ids live in the manager, so without it nothing can be addressed for removal.
  if (!m) return;
  MediationNetwork& sdk = MediationNetwork::active();
  if (_isBannerLoaded) sdk.destroyBanner(m->bannerAdUnitId);
  // mrecSubscribed_ is set just before the first createMRec, so it also tells whether a rectangle
  // was ever requested.
  if (mrecSubscribed_) sdk.hideMRec(m->mRecAdUnitId);
}

// ---- start-up ------------------------------------------------------------------------------

void MaxAdsProvider::Initialize() {
  MediationNetwork& sdk = MediationNetwork::active();
  // Subscribed before initializeSdk below, so that the initialized event cannot be raised while
  // nobody listens.
  posted(sdk.onSdkInitialized, Ref<MaxAdsProvider>(this),
         [](MaxAdsProvider& p, const MediationSdkConfiguration&) { p.onSdkInitialized(); });
  AdsManager* m = manager();
  if (m && m->StartLoadingNextScene) m->StartLoadingNextScene();
  // The key has to be in place before initializeSdk is called.
  sdk.setSdkKey(m ? m->maxSdkKey : std::string());
  sdk.initializeSdk();
}

// Runs on the main thread, since Initialize subscribed it through posted. Each step returns at
// once when its format belongs to another network, so a mixed configuration sets up just the
// Applovin formats.
void MaxAdsProvider::onSdkInitialized() {
  Log::info("MAX Applovin: MAX SDK Initialized");
  InitializeInterstitialAd();
  InitializeBannerAd();
  LoadRectBanner();
  InitializeAppOpenAd();
  InitializeRewardedAd();
  AdsManager* m = manager();
  if (m && m->enableApplovinTestAds) MediationNetwork::active().showMediationDebugger();
}

// Each call adds a further set of subscriptions, so this belongs to the single start-up pass. The
// same holds for the interstitial, rewarded and app-open versions below.
void MaxAdsProvider::InitializeBannerAd() {
  if (!CheckBannerToShow()) return;
  auto& e = MediationNetwork::active().bannerEvents;
  Ref<MaxAdsProvider> self(this);
  // The flag follows the SDK's load events, not the create call, and CheckBannerIsAvailable and
  // onDestroyed read it. A later failed load clears it again.
  posted(e.onAdLoaded, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    p._isBannerLoaded = true;
    Log::info("MAX Applovin: Banner ad loaded");
  });
  posted(e.onAdLoadFailed, self, [](MaxAdsProvider& p, const std::string&, const MediationErrorInfo& error) {
    p._isBannerLoaded = false;
    Log::info(std::string("MAX Applovin: Banner ad failed to load with error code: ") +
              mediationErrorCodeName(error.code));
  });
  posted(e.onAdClicked, self,
         [](MaxAdsProvider&, const std::string&, const MediationAdInfo&) { Log::info("MAX Applovin: Banner ad clicked"); });
  posted(e.onAdRevenuePaid, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo& info) {
    Log::info("MAX Applovin: Banner ad revenue paid");
    p.reportRevenue("Interstitial", info);
  });
  // Subscribing comes first, so the load started here already finds its handlers. With any other
  // init state the banner waits for an explicit LoadBannerAD.
  if (manager()->bannerInitState == BannerInitState::AutoInitialize) LoadBannerAD();
}

void MaxAdsProvider::InitializeInterstitialAd() {
  if (!CheckInterstitialToShow()) return;
  auto& e = MediationNetwork::active().interstitialEvents;
  Ref<MaxAdsProvider> self(this);
  posted(e.onAdLoaded, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    Log::info("MAX Applovin: Interstitial loaded");
    // A successful load starts the back-off over, so the next failure waits the shortest time
    // again.
    p._interstitialRetryAttempt = 0;
  });
  posted(e.onAdLoadFailed, self, [](MaxAdsProvider& p, const std::string&, const MediationErrorInfo& error) {
    const int n = ++p._interstitialRetryAttempt;
    Log::info(std::string("MAX Applovin: Interstitial failed to load with error code: ") +
              mediationErrorCodeName(error.code));
    // The delay doubles with each failure in a row and is capped at the sixth: attempts 1, 2 and 3
    // give 2, 4 and 8, attempt 6 and later ones 64. The cap also keeps the shift far from
    // overflowing an int.
    p.invoke("LoadInterstitialAD", static_cast<double>(1 << std::min(n, 6)));
    // Besides handing over the failure callback, release sets the app-open flag again, and it does
    // so even when the callback is empty.
    p.release(p._onFailedInterstitialAdCallBack);
  });
  posted(e.onAdDisplayFailed, self,
         [](MaxAdsProvider& p, const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
           Log::info(std::string("MAX Applovin: Interstitial failed to display with error code: ") +
                     mediationErrorCodeName(error.code));
           // A display failure asks for a new ad immediately; the back-off counter belongs to load
           // failures and is left alone.
           p.LoadInterstitialAD();
         });
  posted(e.onAdHidden, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    Log::info("MAX Applovin: Interstitial dismissed");
    // The caller hears of completion after the ad is closed, not when it appears. Release works on
    // a copy of the callback and waits a second, while the next load below starts right away.
    p.release(p._onCompleteInterstitialAdCallBack);
    p.LoadInterstitialAD();
  });
  posted(e.onAdRevenuePaid, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo& info) {
    Log::info("MAX Applovin: Interstitial revenue paid");
    p.reportRevenue("Interstitial", info);
  });
  LoadInterstitialAD();
}

void MaxAdsProvider::InitializeRewardedAd() {
  if (!CheckRewardToShow()) return;
  auto& e = MediationNetwork::active().rewardedEvents;
  Ref<MaxAdsProvider> self(this);
  posted(e.onAdLoaded, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    Log::info("MAX Applovin: Rewarded ad loaded");
    p._rewardedRetryAttempt = 0;
  });
  // Same back-off as for interstitials, but with its own counter, so trouble with one format does
  // not slow down the other.
  posted(e.onAdLoadFailed, self, [](MaxAdsProvider& p, const std::string&, const MediationErrorInfo& error) {
    const int n = ++p._rewardedRetryAttempt;
    Log::info(std::string("MAX Applovin: Rewarded ad failed to load with error code: ") +
              mediationErrorCodeName(error.code));
    p.invoke("LoadRewardedAD", static_cast<double>(1 << std::min(n, 6)));
    p.release(p._onFailedRewardedAdCallBack);
  });
  posted(e.onAdDisplayFailed, self,
         [](MaxAdsProvider& p, const std::string&, const MediationErrorInfo& error, const MediationAdInfo&) {
           Log::info(std::string("MAX Applovin: Rewarded ad failed to display with error code: ") +
                     mediationErrorCodeName(error.code));
           p.LoadRewardedAD();
         });
  // Only a log line: safe on the SDK's thread.
  e.onAdDisplayed.subscribe(
      [](const std::string&, const MediationAdInfo&) { Log::info("MAX Applovin: Rewarded ad displayed"); });
  posted(e.onAdClicked, self,
         [](MaxAdsProvider&, const std::string&, const MediationAdInfo&) { Log::info("MAX Applovin: Rewarded ad clicked"); });
  posted(e.onAdHidden, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    Log::info("MAX Applovin: Rewarded ad dismissed");
    // Closing the ad only fetches the next one; the complete callback is tied to the reward event
    // below.
    p.LoadRewardedAD();
  });
  posted(e.onAdReceivedReward, self,
         [](MaxAdsProvider& p, const std::string&, const MediationReward&, const MediationAdInfo&) {
           Log::info("MAX Applovin: Rewarded ad received reward");
           // The reward details are not passed on: the callback receives an empty status text, as
           // the release routine gives it.
           p.release(p._onCompleteRewardedAdCallBack);
         });
  posted(e.onAdRevenuePaid, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo& info) {
    Log::info("MAX Applovin: Rewarded ad revenue paid");
    p.reportRevenue("Interstitial", info);
  });
  LoadRewardedAD();
}

void MaxAdsProvider::InitializeAppOpenAd() {
  if (!CheckAppOpenToShow()) return;
  auto& e = MediationNetwork::active().appOpenEvents;
  Ref<MaxAdsProvider> self(this);
  posted(e.onAdLoaded, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) { p.onAppOpenLoaded(); });
  // The manager's close hook runs at once, whereas release waits before it sets the flag and
  // brings the banner back. The null callback means that only this state is restored. The reload
  // prepares the ad for a later focus change.
  posted(e.onAdHidden, self, [](MaxAdsProvider& p, const std::string&, const MediationAdInfo&) {
    Log::info("OnDismiss App Open Ad...");
    if (AdsManager* m = p.manager()) m->RunOnLoadSceneOnAppOpenCloseOnStart();
    p.release(nullptr);
    p.LoadAppOpenAD();
  });
  posted(e.onAdRevenuePaid, self,
         [](MaxAdsProvider& p, const std::string&, const MediationAdInfo& info) { p.reportRevenue("AppOpen", info); });
  LoadAppOpenAD();
}

void MaxAdsProvider::onAppOpenLoaded() {
  AdsManager* m = manager();
  if (!m) return;
  // Only a load that arrives while the cold-start flag is set and before the scene has switched
  // leads to a show by itself. The flag is cleared first, so later loads, such as the one after
  // each close, merely keep an ad ready.
  if (_appOpenCheckForColdStart && !m->isSceneSwitchedForAppOpen) {
    _appOpenCheckForColdStart = false;
    invoke("SafelyTryShowAppOpenAd", 0.5);
  } else {
    // No cold-start show follows from this load, so whatever waited for such an ad to close is
    // dropped.
    m->OnLoadSceneOnAppOpenCloseOnStart.clear();
  }
}

// ---- the release routine -------------------------------------------------------------------

void MaxAdsProvider::release(StatusCallback action) { startRoutine(ChangeAppOpenStatusToShow(std::move(action))); }

// The callback is taken by value because the coroutine outlives the call that started it; a
// reference could dangle once the wait begins.
Routine MaxAdsProvider::ChangeAppOpenStatusToShow(StatusCallback action) {
  // During this second isReadyToShowAppOpen is still false after a full-screen show, so a focus
  // change caused by the closing ad is ignored by onFocus.
  co_await waitRealSeconds(1);
  // Fetched after the wait, since the manager may disappear during it.
  AdsManager* m = manager();
  if (!m) co_return;
  if (action) {
    // The caller's callback failing must not keep app-open ads shut.
    try {
      action("");
    } catch (const std::exception& e) {
      Log::error(std::string(kMaxCallbackFailure) + e.what());
    }
  }
  // Set after the callback, so the flag does not change before the caller's own work is done.
  m->isReadyToShowAppOpen = true;
  // Undoes the hiding done by ShowAppOpenIfReady. The flag limits this to banners hidden for an
  // app-open ad, so other releases do not bring up a banner that was hidden on request.
  if (_bannerIsHiddenForAppOpen) {
    m->ShowBanner();
    _bannerIsHiddenForAppOpen = false;
  }
}

// ---- banner and medium rectangle -----------------------------------------------------------

bool MaxAdsProvider::ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) {
  // True means that the request went to the SDK, not that a banner is visible. The callbacks are
  // unnamed because this format does not use them.
  if (!CheckBannerToShow()) return false;
  MediationNetwork::active().showBanner(manager()->bannerAdUnitId);
  return true;
}

void MaxAdsProvider::LoadBannerAD() {
  if (!CheckBannerToShow()) return;
  AdsManager* m = manager();
  MediationNetwork& sdk = MediationNetwork::active();
  const std::string& unit = m->bannerAdUnitId;
  // The banner is created first, as color, parameter and the final show all address it by its unit
  // id.
  sdk.createBanner(unit, bannerPosition(static_cast<int>(m->bannerPlacement)));
  sdk.setBannerBackgroundColor(unit, Color{0, 0, 0, 1});
  sdk.setBannerExtraParameter(unit, "adaptive_banner", m->bannerType == BannerType::Adaptive ? "true" : "false");
  ShowBannerAd({}, {}, {});
}

// Both parts are needed: the loaded flag can still be true after the manager has moved banners to
// another network.
bool MaxAdsProvider::CheckBannerIsAvailable() { return CheckBannerToShow() && _isBannerLoaded; }

void MaxAdsProvider::HideBanner() {
  if (CheckBannerToShow()) MediationNetwork::active().hideBanner(manager()->bannerAdUnitId);
}

void MaxAdsProvider::ShowHideBanner() { ShowBannerAd({}, {}, {}); }

void MaxAdsProvider::DestroyBanner() {
  if (!CheckBannerToShow()) return;
  MediationNetwork::active().destroyBanner(manager()->bannerAdUnitId);
  // A destroyed banner is no longer one this network has loaded.
  _isBannerLoaded = false;
}

void MaxAdsProvider::LoadRectBanner() {
  if (!CheckRectBannerToShow()) return;
  AdsManager* m = manager();
  MediationNetwork& sdk = MediationNetwork::active();
  if (!mrecSubscribed_) {
    // Once per run: a second subscription would report every impression twice.
    mrecSubscribed_ = true;
    posted(sdk.mrecEvents.onAdRevenuePaid, Ref<MaxAdsProvider>(this),
           [](MaxAdsProvider& p, const std::string&, const MediationAdInfo& info) { p.reportRevenue("MREC", info); });
  }
  // Only the subscription is limited to one; the create request is repeated on each call, so a
  // changed placement is passed along.
  sdk.createMRec(m->mRecAdUnitId, rectBannerPosition(static_cast<int>(m->rectBannerPlacement)));
}

void MaxAdsProvider::ShowRectBanner() {
  if (CheckRectBannerToShow()) MediationNetwork::active().showMRec(manager()->mRecAdUnitId);
}

void MaxAdsProvider::HideRectBanner() {
  if (CheckRectBannerToShow()) MediationNetwork::active().hideMRec(manager()->mRecAdUnitId);
}

// ---- full-screen formats -------------------------------------------------------------------

void MaxAdsProvider::LoadInterstitialAD() {
  // The check guards the manager() call in the same statement; without a manager this does
  // nothing. The two loaders below follow the same pattern.
  if (CheckInterstitialToShow()) MediationNetwork::active().loadInterstitial(manager()->interstitialAdUnitId);
}

void MaxAdsProvider::LoadRewardedAD() {
  if (CheckRewardToShow()) MediationNetwork::active().loadRewardedAd(manager()->rewardedAdUnitId);
}

void MaxAdsProvider::LoadAppOpenAD() {
  if (CheckAppOpenToShow()) MediationNetwork::active().loadAppOpenAd(manager()->appOpenAdUnitId);
}

bool MaxAdsProvider::CheckInterstitialIsAvailable() {
  // The short circuit matters: manager() is dereferenced only after the check has shown that it is
  // not null.
  return CheckInterstitialToShow() && MediationNetwork::active().isInterstitialReady(manager()->interstitialAdUnitId);
}

bool MaxAdsProvider::CheckRewardIsAvailable() {
  return CheckRewardToShow() && MediationNetwork::active().isRewardedAdReady(manager()->rewardedAdUnitId);
}

bool MaxAdsProvider::ShowInterstitialAd(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed) {
  if (!CheckInterstitialToShow()) return false;
  // Old callbacks go before the readiness test, so even a refused show leaves none from an earlier
  // caller for later events to run.
  _onCompleteInterstitialAdCallBack = nullptr;
  _onSkippedInterstitialAdCallBack = nullptr;
  _onFailedInterstitialAdCallBack = nullptr;
  AdsManager* m = manager();
  MediationNetwork& sdk = MediationNetwork::active();
  if (!sdk.isInterstitialReady(m->interstitialAdUnitId)) {
    Log::info("MAX Applovin: Interstitial Not ready Yet!");
    // On this path the new callbacks are not stored and will not be called; the return value is
    // the caller's only answer.
    return false;
  }
  _onCompleteInterstitialAdCallBack = std::move(onComplete);
  _onSkippedInterstitialAdCallBack = std::move(onSkipped);
  _onFailedInterstitialAdCallBack = std::move(onFailed);
  // Cleared before the show, so a focus change while the ad is up cannot start an app-open ad on
  // top of it. The release routine sets it again.
  m->isReadyToShowAppOpen = false;
  sdk.showInterstitial(m->interstitialAdUnitId);
  return true;
}

bool MaxAdsProvider::ShowStaticInterstitialAd(StatusCallback, StatusCallback, StatusCallback) {
  // The result is false either way; the log line appears only when interstitials belong to this
  // network.
  if (CheckInterstitialToShow()) Log::info("MAX Applovin: Static Interstitial Not applicable!");
  return false;
}

bool MaxAdsProvider::ShowRewardedAd(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed) {
  if (!CheckRewardToShow()) return false;
  // Same order as for interstitials: drop the old callbacks, test readiness, store the new ones,
  // clear the app-open flag, then show. Storing before showing matters because the SDK's events
  // refer to these members.
  _onCompleteRewardedAdCallBack = nullptr;
  _onSkippedRewardedAdCallBack = nullptr;
  _onFailedRewardedAdCallBack = nullptr;
  AdsManager* m = manager();
  MediationNetwork& sdk = MediationNetwork::active();
  if (!sdk.isRewardedAdReady(m->rewardedAdUnitId)) {
    Log::info("MAX Applovin: Reward not ready yet!");
    return false;
  }
  _onCompleteRewardedAdCallBack = std::move(onComplete);
  _onSkippedRewardedAdCallBack = std::move(onSkipped);
  _onFailedRewardedAdCallBack = std::move(onFailed);
  m->isReadyToShowAppOpen = false;
  sdk.showRewardedAd(m->rewardedAdUnitId);
  return true;
}

// ---- app-open ------------------------------------------------------------------------------

void MaxAdsProvider::onFocus(bool focused) {
  // The order of the tests protects the manager() call: it is reached only once CheckAppOpenToShow
  // has found a manager.
  if (!focused || !CheckAppOpenToShow() || !manager()->isReadyToShowAppOpen) return;
  Log::info("Show App Ad");
  // The first focus that passes the tests above is only remembered; from the second on, each one
  // schedules a show attempt. Focus changes turned away above do not count as the first.
  if (_hasAppBeenLaunchedOnce)
    invoke("SafelyTryShowAppOpenAd", 0.5);
  else
    _hasAppBeenLaunchedOnce = true;
}

// Target of the delayed calls. The network setting, the flag and the ad's readiness can all change
// during the delay, so they are tested here and not taken from the moment of scheduling.
void MaxAdsProvider::SafelyTryShowAppOpenAd() {
  try {
    if (!CheckAppOpenToShow()) return;
    AdsManager* m = manager();
    if (!m->isReadyToShowAppOpen) return;
    if (MediationNetwork::active().isAppOpenAdReady(m->appOpenAdUnitId))
      ShowAppOpenIfReady();
    else
      Log::info("MAX AppOpenAd not ready.");
  } catch (const std::exception& e) {
    Log::error(std::string("[MAX] Error trying to show AppOpenAd: ") + e.what());
  }
}

void MaxAdsProvider::ShowAppOpenIfReady() {
  if (!CheckAppOpenToShow()) return;
  AdsManager* m = manager();
  MediationNetwork& sdk = MediationNetwork::active();
  // The manager may have a static interstitial stand in for the app-open ad; this is decided
  // before the SDK's own ad is even looked at.
  if (m->IsAppOpenAdReplacedWithStaticInterstitial() && m->isReadyToShowAppOpen) {
    Log::info("AppOpen ad replaced with static Interstitial...");
    m->isReadyToShowAppOpen = false;
    // The callback may run after the manager has gone, so it holds a Ref and resolves it when
    // called instead of capturing the raw pointer.
    Ref<AdsManager> mref(m);
    m->ShowStaticInterstitialForAppOpen([mref](const std::string& status) {
      if (AdsManager* live = mref.get()) live->HideLoadingForInterstitial(status);
    });
    return;
  }
  // Reached directly as an operation too, so readiness and flag are tested again here. Failing
  // either one requests a load and shows nothing.
  if (!sdk.isAppOpenAdReady(m->appOpenAdUnitId) || !m->isReadyToShowAppOpen) {
    LoadAppOpenAD();
    return;
  }
  m->isReadyToShowAppOpen = false;
  sdk.showAppOpenAd(m->appOpenAdUnitId);
  // Tells the release routine, started when the ad is hidden, to show the banner again through the
  // manager.
  _bannerIsHiddenForAppOpen = true;
  m->HideBanner();
}

// ---- revenue -------------------------------------------------------------------------------

void MaxAdsProvider::reportRevenue(const char* kind, const MediationAdInfo& info) {
  // Called for each paid impression of the formats. The figure goes to three places: the log, the
  // analytics event and the attribution record. For the log, number() keeps small amounts
  // readable, so 0.05 is written as 0.05 and not padded with zeros.
  const std::string country = MediationNetwork::active().sdkConfiguration().countryCode;
  Log::info(std::string("MAX Applovin: ") + kind + " Data : Revenue: " + number(info.revenue) +
            " CountryCode: " + country + " Network Name: " + info.networkName +
            " adUnitIdentifier: " + info.adUnitIdentifier + " Placement:" + info.placement);
  logAdImpression(info);
  AdRevenueRecord record;
  record.source = "applovin_max_sdk";
  record.revenue = info.revenue;
  // The same currency as in the analytics event; both have to change together, or the two services
  // would report the same amount differently.
  record.currency = "USD";
  record.revenueNetwork = info.networkName;
  record.revenueUnit = info.adUnitIdentifier;
  record.revenuePlacement = info.placement;
  AttributionService::active().trackAdRevenue(record);
}

}  // namespace rr
