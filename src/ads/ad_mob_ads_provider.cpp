/*
 * Drives one ad network for the game: asks for consent, starts the SDK, then loads, shows and
 * reloads banner, medium rectangle, interstitial, static interstitial, rewarded and app-open ads,
 * with the settings read from AdsManager. SDK answers reach the provider's state through post or
 * onMain, which find the provider again by Ref and log what a handler throws. The order is
 * Initialize, consent, InitializeAds, onStartCompleted, then the Load methods; a failed load calls
 * itself again later through invoke. The full-screen formats share the manager's
 * isReadyToShowAppOpen flag: showing an ad clears it, and EnableAppOpenCheck sets it again. Paid
 * events of every format end in reportRevenue.
 */
#include "ads/ad_mob_ads_provider.h"

#include <algorithm>
#include <exception>

#include "ads/ads_manager.h"
#include "ads/main_thread_dispatcher.h"
#include "ads/missing_object_error.h"
#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"
#include "sdk/attribution_service.h"

namespace rr {

// Every name that this code passes to invoke as a string is registered here as an operation, so
// renaming a method means changing its entry and those strings together.
RR_REFLECT(AdMobAdsProvider) {
  t.field("_showAppOpenOnFirstOpen", &AdMobAdsProvider::_showAppOpenOnFirstOpen);
  t.field("_appOpenTierIndex", &AdMobAdsProvider::_appOpenTierIndex);
  t.field("_interstitialTierIndex", &AdMobAdsProvider::_interstitialTierIndex);
  t.field("_staticInterstitialTierIndex", &AdMobAdsProvider::_staticInterstitialTierIndex);
  t.field("_rewardTierIndex", &AdMobAdsProvider::_rewardTierIndex);
  t.field("_interstitialRetryAttempt", &AdMobAdsProvider::_interstitialRetryAttempt);
  t.field("_staticInterstitialRetryAttempt", &AdMobAdsProvider::_staticInterstitialRetryAttempt);
  t.field("_rewardedRetryAttempt", &AdMobAdsProvider::_rewardedRetryAttempt);
  t.field("_appOpenRetryAttempt", &AdMobAdsProvider::_appOpenRetryAttempt);
  t.field("_bannerRetryAttempt", &AdMobAdsProvider::_bannerRetryAttempt);
  t.field("_isBannerLoaded", &AdMobAdsProvider::_isBannerLoaded);
  t.field("_rectBannerLoaded", &AdMobAdsProvider::_rectBannerLoaded);
  t.field("_isInitialized", &AdMobAdsProvider::_isInitialized);
  t.field("_hasAppBeenLaunchedOnce", &AdMobAdsProvider::_hasAppBeenLaunchedOnce);
  t.operation("Initialize", &AdMobAdsProvider::Initialize);
  t.operation("InitializeAds", &AdMobAdsProvider::InitializeAds);
  t.operation("LoadAdsPlacements", &AdMobAdsProvider::LoadAdsPlacements);
  t.operation("LoadBannerAD", &AdMobAdsProvider::LoadBannerAD);
  t.operation("LoadInterstitialAD", &AdMobAdsProvider::LoadInterstitialAD);
  t.operation("LoadStaticInterstitialAD", &AdMobAdsProvider::LoadStaticInterstitialAD);
  t.operation("LoadRewardedAD", &AdMobAdsProvider::LoadRewardedAD);
  t.operation("LoadAppOpenAD", &AdMobAdsProvider::LoadAppOpenAD);
  t.operation("ShowAppOpenAD", &AdMobAdsProvider::ShowAppOpenAD);
  t.operation("SafelyTryShowAppOpenAd", &AdMobAdsProvider::SafelyTryShowAppOpenAd);
  t.operation("EnableAppOpenCheck", &AdMobAdsProvider::EnableAppOpenCheck);
  t.operation("HideBanner", &AdMobAdsProvider::HideBanner);
  t.operation("ShowHideBanner", &AdMobAdsProvider::ShowHideBanner);
  t.operation("DestroyBanner", &AdMobAdsProvider::DestroyBanner);
  t.operation("LoadRectBanner", &AdMobAdsProvider::LoadRectBanner);
  t.operation("ShowRectBanner", &AdMobAdsProvider::ShowRectBanner);
  t.operation("HideRectBanner", &AdMobAdsProvider::HideRectBanner);
}

namespace {

// The first two are prefixes for the error that post and onMain log when a handler throws. Which
// one a call passes changes the log text only, not how the failure is handled.
constexpr const char* kCallbackFailure = "[Admob LoadCallback] Exception: ";
constexpr const char* kCrashPrevented = "[Admob] SolarEngine crash prevented: ";
constexpr const char* kMissingObject = "Object reference not set to an instance of an object";

// 2^min(n, cap) seconds.
double backoff(int n, int cap) { return static_cast<double>(1 << std::clamp(n, 0, cap)); }

// The amount is printed in micro-units as received: 12500 in USD reads "paid 12500 USD.", which is
// 0.0125 dollars. reportRevenue does the division, not this text.
std::string paidText(const char* what, const AdValue& v) {
  return std::string(what) + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode + ".";
}

// A unit from a list; an index past the end (the list changed) starts again at 0.
const std::string& unitAt(const std::vector<std::string>& list, int& index) {
  // Resetting to 0 is enough only for a list that has an element. Each caller returns on an empty
  // list before it comes here, and a new caller must do the same. With two units an index of 2 or
  // of -1 becomes 0, and the caller's member is corrected too, as index is a reference.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) index = 0;
  return list[static_cast<size_t>(index)];
}

}  // namespace

// ---- plumbing ------------------------------------------------------------------------------

void AdMobAdsProvider::post(const Ref<AdMobAdsProvider>& self, const char* failureText, Handler f) {
  // The queued function holds a Ref, not this, so the provider may be destroyed between the event
  // and the run. failureText is kept as a bare pointer and must outlive the queue, which the
  // string constants above do. The catch keeps a throwing handler from passing its exception on to
  // the dispatcher.
  MainThreadDispatcher::Enqueue([self, failureText, f = std::move(f)] {
    AdMobAdsProvider* p = self.get();
    if (!p) return;  // the provider has gone since the event
    try {
      f(*p);
    } catch (const std::exception& e) {
      Log::error(std::string(failureText) + e.what());
    }
  });
}

// Runs the handler at once when already on the main thread and queues it with post otherwise. Code
// that uses it must therefore cope with its handler running before the SDK call that took the
// callback has returned. The main thread's id is passed in because the provider may be gone when
// the callback arrives, so its member can't be read then.
void AdMobAdsProvider::onMain(const Ref<AdMobAdsProvider>& self, std::thread::id mainThread, const char* failureText,
                              Handler f) {
  if (std::this_thread::get_id() != mainThread) {
    post(self, failureText, std::move(f));
    return;
  }
  if (AdMobAdsProvider* p = self.get()) {
    try {
      f(*p);
    } catch (const std::exception& e) {
      Log::error(std::string(failureText) + e.what());
    }
  }
}

AdsManager* AdMobAdsProvider::manager() const { return AdsManager::Instance.get(); }

// True also proves that the manager exists. Callers rely on this and use manager() without a null
// test after it; the same holds for the four checks that follow.
bool AdMobAdsProvider::CheckBannerToShow() const {
  AdsManager* m = manager();
  return m && m->bannerNetworkType == NetworkType::Admob;
}
bool AdMobAdsProvider::CheckRectBannerToShow() const {
  AdsManager* m = manager();
  return m && m->rectBannerNetworkType == NetworkType::Admob;
}
bool AdMobAdsProvider::CheckInterstitialToShow() const {
  AdsManager* m = manager();
  return m && m->interstitialNetworkType == NetworkType::Admob;
}
bool AdMobAdsProvider::CheckRewardToShow() const {
  AdsManager* m = manager();
  return m && m->rewardedNetworkType == NetworkType::Admob;
}
bool AdMobAdsProvider::CheckAppOpenToShow() const {
  AdsManager* m = manager();
  return m && m->appOpenNetworkType == NetworkType::Admob;
}

void AdMobAdsProvider::onDestroyed() {
  // Nothing of ours stays on screen once we are gone.
  if (_bannerView) _bannerView->destroy();
  if (_rectBannerView) _rectBannerView->destroy();
}

// ---- start-up ------------------------------------------------------------------------------

void AdMobAdsProvider::Initialize() {
  AdsManager* m = manager();
  if (m && m->enableAdmobTestAds) Log::info("<color=red> Test Ads Enabled for Admob</color>");
  ConsentRequestParameters parameters;
  parameters.tagForUnderAgeOfConsent = false;
  Ref<AdMobAdsProvider> self(this);
  // Copied to a local so that the callback captures the id and a Ref instead of this.
  const std::thread::id main = mainThread_;
  ConsentSdk::active().update(parameters, [self, main](std::optional<ConsentError> error) {
    onMain(self, main, kCallbackFailure, [error](AdMobAdsProvider& p) { p.OnConsentInfoUpdated(error); });
  });
}

void AdMobAdsProvider::OnConsentInfoUpdated(std::optional<ConsentError> consentError) {
  // When the consent state can't be updated, the form step is skipped and the SDK start is tried
  // after 3 seconds without it. A form error below takes the same route.
  if (consentError) {
    Log::error("Error from OnConsentInfoUpdated Method start : " + consentError->message);
    invoke("InitializeAds", 3);
    return;
  }
  Ref<AdMobAdsProvider> self(this);
  const std::thread::id main = mainThread_;
  ConsentSdk::active().loadAndShowConsentFormIfRequired([self, main](std::optional<ConsentError> formError) {
    onMain(self, main, kCallbackFailure, [formError](AdMobAdsProvider& p) {
      if (formError) {
        Log::error("Error From Load and Show Form Method: " + formError->message);
        p.invoke("InitializeAds", 3);
        return;
      }
      // The form step can end without an error and still not allow requests. In that case
      // InitializeAds isn't called from here and no ad is loaded.
      if (ConsentSdk::active().canRequestAds()) p.InitializeAds();
    });
  });
}

void AdMobAdsProvider::InitializeAds() {
  // _isInitialized turns true only when the SDK has answered, so it can't stop a second call that
  // comes while the start is under way. startRequested_ covers that gap.
  if (_isInitialized) return;
  // One start at a time: a consent retry must not start the SDK twice.
  if (startRequested_) return;
  startRequested_ = true;
  AdsManager* m = manager();
  // Called before the SDK is started, so the next scene doesn't wait for the ad network's answer.
  if (m && m->StartLoadingNextScene) m->StartLoadingNextScene();
  AdNetwork& network = AdNetwork::active();
  network.setAppPauseOnBackground(true);
  network.setRaiseAdEventsOnMainThread(true);
  network.setRequestConfiguration(AdRequestConfiguration{});
  Log::info("Google Mobile Ads Initializing.");
  Ref<AdMobAdsProvider> self(this);
  const std::thread::id main = mainThread_;
  network.initialize([self, main](const AdInitializationStatus* status) {
    // Only whether a status came is carried on. The handler may run later on the main thread, when
    // the pointer may no longer be valid.
    const bool started = status != nullptr;
    onMain(self, main, kCallbackFailure, [started](AdMobAdsProvider& p) { p.onStartCompleted(started); });
  });
}

void AdMobAdsProvider::onStartCompleted(bool started) {
  if (!started) {
    Log::error("Google Mobile Ads initialization failed.");
    return;
  }
  _isInitialized = true;
  Log::info("Google Mobile Ads initialization complete.");
  AdsManager* m = manager();
  if (!m) return;
  // The plain banner isn't loaded here, even for AllPlacements: LoadAdsPlacements or ShowBannerAd
  // does that. For AllPlacements LoadRectBanner only creates the view, and its ad is requested by
  // the first ShowRectBanner.
  switch (m->admobAdPlacement) {
    case AdmobAdPlacements::AppOpenPlacement: LoadAppOpenAD(); break;
    case AdmobAdPlacements::RewardedPlacement: LoadRewardedAD(); break;
    case AdmobAdPlacements::AllPlacements:
      LoadRewardedAD();
      LoadInterstitialAD();
      LoadStaticInterstitialAD();
      LoadAppOpenAD();
      LoadRectBanner();
      break;
    case AdmobAdPlacements::None: break;
  }
}

void AdMobAdsProvider::LoadAdsPlacements() {
  AdsManager* m = manager();
  // A call before the SDK has started is dropped, not remembered, so the caller has to call again
  // after onStartCompleted.
  if (m && _isInitialized && m->admobAdPlacement == AdmobAdPlacements::AllPlacements &&
      m->bannerInitState != BannerInitState::Disable)
    LoadBannerAD();
}

// ---- banner --------------------------------------------------------------------------------

void AdMobAdsProvider::LoadBannerAD() {
  if (!CheckBannerToShow()) return;
  AdsManager* m = manager();
  const std::string unit = m->enableAdmobTestAds ? kTestBannerID : m->admobBannerID;
  // A view is never reused for another load: the old one is taken off the screen first, or two
  // banners could be up at once. Retries after a failure come through here too and so start with a
  // fresh view.
  if (_bannerView) {
    _bannerView->destroy();
    _bannerView.reset();
  }
  AdNetwork& network = AdNetwork::active();
  // The adaptive size is asked for at each load because it depends on the current orientation. A
  // reload after the device was turned gets the size for the new one.
  const AdSize size = m->bannerType == BannerType::Adaptive
                          ? network.currentOrientationAnchoredAdaptiveBannerSize(AdSize::kFullWidth)
                          : AdSize::banner();
  const AdPosition position = m->bannerPlacement == BannerPlacement::Top ? AdPosition::Top : AdPosition::Bottom;
  _bannerView = network.createBannerView(unit, size, position);
  if (!_bannerView) return;
  // Handlers are attached before loadAd so that an early answer can't be missed.
  subscribeBanner(_bannerView, false);
  Log::info("Loading banner ad.");
  _bannerView->loadAd(CreateAdRequest());
}

void AdMobAdsProvider::subscribeBanner(const std::shared_ptr<AdBannerView>& view, bool rect) {
  Ref<AdMobAdsProvider> self(this);
  // The view owns these handlers, so a shared_ptr to the view inside one would keep the view alive
  // for good. With a weak_ptr, resetting _bannerView or _rectBannerView can release it.
  std::weak_ptr<AdBannerView> weak = view;
  const char* loadedFailure = rect ? kCrashPrevented : kCallbackFailure;
  view->onBannerAdLoaded.subscribe([self, weak, rect, loadedFailure] {
    // Locking happens when the queued handler runs, not when the event fires. A view that was
    // replaced in between gives an empty response text.
    post(self, loadedFailure, [weak, rect](AdMobAdsProvider& p) {
      auto v = weak.lock();
      Log::info("Banner view loaded an ad with response : " + (v ? v->responseInfo().toString() : std::string()));
      if (rect) {
        p._rectBannerLoaded = true;
        return;
      }
      AdsManager* m = p.manager();
      // With manual initialisation the banner is loaded in advance but kept off the screen until
      // ShowBannerAd or ShowHideBanner. It still counts as loaded, so CheckBannerIsAvailable
      // returns true while it is hidden.
      if (m && m->bannerInitState == BannerInitState::ManualInitialize) {
        Log::info("Hide Banner on load for manual initialization...");
        if (v) v->hide();
      }
      p._isBannerLoaded = true;
      // Despite its name this member holds the next wait in seconds, not a number of attempts. A
      // success sets it to 5.
      p._bannerRetryAttempt = 5;
    });
  });
  view->onBannerAdLoadFailed.subscribe([self, rect](const AdError& error) {
    post(self, kCallbackFailure, [rect, error](AdMobAdsProvider& p) {
      Log::error("Banner view failed to load an ad with error : " + error.toString());
      if (rect) return;  // the next ShowRectBanner loads again
      const int wait = p._bannerRetryAttempt;
      p.invoke("LoadBannerAD", wait);
      Log::error("Banner view loading after : " + std::to_string(wait) + " seconds");
      // The wait doubles up to a minute: after a success, failures in a row wait 5, 10, 20, 40, 60
      // and then 60 seconds each time. The value is read into wait first, so the doubling takes
      // effect from the next failure.
      p._bannerRetryAttempt = std::min(2 * p._bannerRetryAttempt, 60);
    });
  });
  view->onAdImpressionRecorded.subscribe([] { Log::info("Banner view recorded an impression."); });
  view->onAdClicked.subscribe([] {
    Log::info("Banner view was clicked.");
    MainThreadDispatcher::Enqueue([] {});
  });
  view->onAdFullScreenContentOpened.subscribe([] { Log::info("Banner view full screen content opened."); });
  view->onAdFullScreenContentClosed.subscribe([] { Log::info("Banner view full screen content closed."); });
  view->onAdPaid.subscribe([self, weak, rect](const AdValue& value) {
    Log::info(paidText("Banner view", value));
    // The response is fetched through a function so that it is read on the main thread when the
    // revenue is reported. If the view has gone by then, the record is still sent, with the fields
    // of a default AdResponseInfo.
    reportRevenue(self, value, [weak] {
      auto v = weak.lock();
      return v ? v->responseInfo() : AdResponseInfo{};
    }, rect ? kCrashPrevented : kCallbackFailure);
  });
}

// Returns true when a view exists, whether or not its ad has arrived, because show is called on
// the view itself. Without a view it starts a load and returns false. The three callbacks are not
// used.
bool AdMobAdsProvider::ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) {
  if (!CheckBannerToShow()) return false;
  if (_bannerView) {
    Log::info("Showing banner Ad now ....");
    _bannerView->show();
    return true;
  }
  Log::info("Banner Ad is not loaded now loading...");
  LoadBannerAD();
  return false;
}

void AdMobAdsProvider::HideBanner() {
  if (CheckBannerToShow() && _bannerView) _bannerView->hide();
}

// Brings back a view hidden by HideBanner, which keeps the view and its ad. Unlike ShowBannerAd it
// doesn't start a load when there is no view.
void AdMobAdsProvider::ShowHideBanner() {
  if (CheckBannerToShow() && _bannerView) _bannerView->show();
}

void AdMobAdsProvider::DestroyBanner() {
  if (!CheckBannerToShow()) return;
  // Cleared together with the view so that CheckBannerIsAvailable doesn't report a banner that is
  // no longer there.
  _isBannerLoaded = false;
  if (_bannerView) _bannerView->destroy();
  _bannerView.reset();
  Log::info("Banner is destroyed");
}

bool AdMobAdsProvider::CheckBannerIsAvailable() { return CheckBannerToShow() && _isBannerLoaded; }

// ---- medium rectangle ----------------------------------------------------------------------

void AdMobAdsProvider::LoadRectBanner() {
  if (!CheckRectBannerToShow()) return;
  AdsManager* m = manager();
  // With test ads on an empty ID is no obstacle, as the test unit is used instead.
  if (m->admobRectBannerID.empty() && !m->enableAdmobTestAds) {
    Log::info("Rect Banner ID is empty");
    return;
  }
  Log::info("Creating Rect banner view");
  if (_rectBannerView) {
    Log::info("Destroying Rect banner view.");
    _rectBannerView->destroy();
    _rectBannerView.reset();
  }
  // A new view has nothing loaded: the next ShowRectBanner must load it.
  _rectBannerLoaded = false;
  const std::string unit = m->enableAdmobTestAds ? kTestRectBannerID : m->admobRectBannerID;
  AdNetwork& network = AdNetwork::active();
  const AdSize size = AdSize::mediumRectangle();
  switch (m->rectBannerPlacement) {
    case RectBannerPlacement::TopLeft: _rectBannerView = network.createBannerView(unit, size, AdPosition::TopLeft); break;
    case RectBannerPlacement::TopCenter: _rectBannerView = network.createBannerView(unit, size, AdPosition::Top); break;
    case RectBannerPlacement::TopRight: _rectBannerView = network.createBannerView(unit, size, AdPosition::TopRight); break;
    case RectBannerPlacement::Center: _rectBannerView = network.createBannerView(unit, size, AdPosition::Center); break;
    case RectBannerPlacement::BottomLeft:
      _rectBannerView = network.createBannerView(unit, size, AdPosition::BottomLeft);
      break;
    case RectBannerPlacement::BottomCenter:
      _rectBannerView = network.createBannerView(unit, size, AdPosition::Bottom);
      break;
    case RectBannerPlacement::BottomRight:
      _rectBannerView = network.createBannerView(unit, size, AdPosition::BottomRight);
      break;
    // The custom position goes to the network as whole numbers. The cast drops any fraction, so
    // 12.7 becomes 12.
    case RectBannerPlacement::Custom:
      _rectBannerView = network.createBannerView(unit, size, static_cast<int>(m->rectBannerCustomPosition.x),
                                                 static_cast<int>(m->rectBannerCustomPosition.y));
      break;
  }
  // No loadAd follows here: ShowRectBanner makes the request, and _rectBannerLoaded stays false
  // until the answer comes.
  if (_rectBannerView) subscribeBanner(_rectBannerView, true);
}

void AdMobAdsProvider::ShowRectBanner() {
  if (!CheckRectBannerToShow()) return;
  try {
    // Showing takes two calls the first time: one requests the ad, and one made after it has
    // loaded shows it. The flag stays set after a show, so later calls show the same view without
    // a new request until LoadRectBanner makes a new one.
    if (_rectBannerLoaded) {
      Log::info("Showing Loaded Rect banner ad.");
      // A set flag without a view is turned into an exception that is caught just below and
      // logged, so the caller doesn't see it.
      if (!_rectBannerView) throw MissingObjectError(kMissingObject);
      _rectBannerView->show();
    } else {
      Log::info("Loading Rect banner ad.");
      if (_rectBannerView) _rectBannerView->loadAd(CreateAdRequest());
    }
  } catch (const MissingObjectError& e) {
    Log::info(e.what());
  }
}

void AdMobAdsProvider::HideRectBanner() {
  if (!CheckRectBannerToShow()) return;
  try {
    if (_rectBannerView) _rectBannerView->hide();
  } catch (const MissingObjectError& e) {
    Log::info(e.what());
  }
}

// ---- full-screen formats -------------------------------------------------------------------

void AdMobAdsProvider::LoadInterstitialAD() {
  if (!CheckInterstitialToShow()) return;
  if (_interstitialAd) {
    // An ad that can still be shown is kept, which makes it cheap to call this at any time, as
    // EnableAppOpenCheck does after each full-screen ad.
    if (_interstitialAd->canShowAd()) {
      Log::info("Interstitial Ad already loaded and ready to show...");
      return;
    }
    _interstitialAd->destroy();
  }
  Log::info("Loading interstitial ad.");
  AdsManager* m = manager();
  if (m->admobInterstitialID.empty()) {
    Log::info("Interstitial ID is empty...");
    return;
  }
  const std::string unit = m->enableAdmobTestAds ? kTestInterstitialID : unitAt(m->admobInterstitialID, _interstitialTierIndex);
  Ref<AdMobAdsProvider> self(this);
  const std::thread::id main = mainThread_;
  AdNetwork::active().loadInterstitialAd(unit, CreateAdRequest(),
                                         [self, main](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                                           // ad and error are copied into the handler because it
                                           // may be queued and run after the SDK's callback has
                                           // returned.
                                           onMain(self, main, kCallbackFailure, [ad, error](AdMobAdsProvider& p) {
                                             p.onInterstitialLoaded(ad, error);
                                           });
                                         });
}

void AdMobAdsProvider::onInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
  // An answer with neither an ad nor an error counts as a failure too, so the code below can use
  // ad without a test.
  if (error || !ad) {
    if (error)
      Log::error("Interstitial ad failed to load an ad with error : " + error->toString());
    else
      Log::error("Unexpected error: Interstitial load event fired with null ad and null error.");
    const int n = ++_interstitialRetryAttempt;
    // The wait is capped at 4 seconds: failures in a row wait 2, 4, 4 and so on. The counter goes
    // back to 0 on success.
    invoke("LoadInterstitialAD", backoff(n, 2));
    Log::error("Interstitial ad loading after : " + std::to_string(n));
    return;
  }
  Log::info("Interstitial ad loaded with response : " + ad->responseInfo().toString());
  _interstitialAd = ad;
  _interstitialRetryAttempt = 0;
  subscribeInterstitial(ad, false);
}

void AdMobAdsProvider::LoadStaticInterstitialAD() {
  if (_staticInterstitialAd) {
    if (_staticInterstitialAd->canShowAd()) {
      Log::info("Interstitial Ad already loaded and ready to show...");
      return;
    }
    _staticInterstitialAd->destroy();
  }
  Log::info("Loading static interstitial ad.");
  AdsManager* m = manager();
  // This format has no network check, unlike the others, so it loads whichever network is chosen
  // for interstitials. That is why the manager has to be tested for null here.
  if (!m || m->admobStaticInterstitialID.empty()) {
    Log::info("Interstitial ID is empty...");
    return;
  }
  const std::string unit =
      m->enableAdmobTestAds ? kTestInterstitialID : unitAt(m->admobStaticInterstitialID, _staticInterstitialTierIndex);
  Ref<AdMobAdsProvider> self(this);
  const std::thread::id main = mainThread_;
  AdNetwork::active().loadInterstitialAd(unit, CreateAdRequest(),
                                         [self, main](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                                           onMain(self, main, kCallbackFailure, [ad, error](AdMobAdsProvider& p) {
                                             p.onStaticInterstitialLoaded(ad, error);
                                           });
                                         });
}

void AdMobAdsProvider::onStaticInterstitialLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
  if (error) {
    Log::error("Static Interstitial ad failed to load an ad with error : " + error->toString());
    // With cap 4, failures in a row wait 2, 4, 8, 16 and then 16 seconds. The null answer below
    // uses cap 3 but the same counter, so a null answer as the fifth failure waits 8 seconds, not
    // 32.
    invoke("LoadStaticInterstitialAD", backoff(++_staticInterstitialRetryAttempt, 4));
    return;
  }
  if (!ad) {
    Log::error("Unexpected error: Static Interstitial load event fired with null ad and null error.");
    invoke("LoadStaticInterstitialAD", backoff(++_staticInterstitialRetryAttempt, 3));
    return;
  }
  Log::info("Static Interstitial ad loaded with response : " + ad->responseInfo().toString());
  _staticInterstitialAd = ad;
  _staticInterstitialRetryAttempt = 0;
  subscribeInterstitial(ad, true);
}

// Serves both interstitial kinds. isStatic selects the texts only, since both use the same three
// stored callbacks.
void AdMobAdsProvider::subscribeInterstitial(const std::shared_ptr<InterstitialAd>& ad, bool isStatic) {
  Ref<AdMobAdsProvider> self(this);
  std::weak_ptr<InterstitialAd> weak = ad;
  const std::string name = isStatic ? "Static Interstitial ad" : "Interstitial ad";
  ad->onAdFullScreenContentClosed.subscribe([self, isStatic] {
    post(self, kCallbackFailure, [isStatic](AdMobAdsProvider& p) { p.onInterstitialClosed(isStatic); });
  });
  ad->onAdFullScreenContentFailed.subscribe([self, isStatic](const AdError& error) {
    post(self, kCallbackFailure, [isStatic, error](AdMobAdsProvider& p) { p.onInterstitialFailedToOpen(isStatic, error); });
  });
  ad->onAdImpressionRecorded.subscribe([name] { Log::info(name + " recorded an impression."); });
  ad->onAdClicked.subscribe([name] {
    Log::info(name + " was clicked.");
    MainThreadDispatcher::Enqueue([] {});
  });
  ad->onAdFullScreenContentOpened.subscribe([name] { Log::info(name + " full screen content opened."); });
  ad->onAdPaid.subscribe([self, weak, name](const AdValue& value) {
    Log::info(paidText(name.c_str(), value));
    reportRevenue(self, value, [weak] {
      auto a = weak.lock();
      return a ? a->responseInfo() : AdResponseInfo{};
    }, kCrashPrevented);
  });
}

void AdMobAdsProvider::onInterstitialClosed(bool isStatic) {
  Log::info(isStatic ? "Static Interstitial ad full screen content closed." : "Interstitial ad full screen content closed.");
  // The callback is moved out and the members are emptied before it runs. A callback that shows
  // another interstitial can then store new callbacks without having them wiped here. The explicit
  // nullptr leaves the member empty whatever the move did to it.
  StatusCallback onComplete = std::move(_onCompleteInterstitialAdCallBack);
  _onCompleteInterstitialAdCallBack = nullptr;
  _onFailedInterstitialAdCallBack = nullptr;
  _onSkippedInterstitialAdCallBack = nullptr;
  // Armed before the caller's callback runs, so a failing callback cannot keep app-open ads shut.
  invoke("EnableAppOpenCheck", 1);
  if (onComplete) onComplete(isStatic ? "Static Interstitial Shown" : "Interstitial Shown");
}

void AdMobAdsProvider::onInterstitialFailedToOpen(bool isStatic, const AdError& error) {
  Log::error(std::string(isStatic ? "Static Interstitial ad failed to open full screen content with error : "
                                  : "Interstitial ad failed to open full screen content with error : ") +
             error.toString());
  // Same order as in onInterstitialClosed, for the same reason: the members are empty before the
  // caller's code runs.
  StatusCallback onFailed = std::move(_onFailedInterstitialAdCallBack);
  _onCompleteInterstitialAdCallBack = nullptr;
  _onFailedInterstitialAdCallBack = nullptr;
  _onSkippedInterstitialAdCallBack = nullptr;
  if (onFailed) onFailed(isStatic ? "Static Interstitial Failed To Show" : "Interstitial Failed To Show");
}

void AdMobAdsProvider::LoadRewardedAD() {
  if (!CheckRewardToShow()) return;
  if (_rewardedAd) {
    if (_rewardedAd->canShowAd()) {
      Log::info("Rewarded Ad already loaded and ready to show...");
      return;
    }
    Log::info("Destroying rewarded ad.");
    _rewardedAd->destroy();
    _rewardedAd.reset();
  }
  Log::info("Loading rewarded ad.");
  AdsManager* m = manager();
  if (m->admobRewardedID.empty()) {
    Log::info("Rewarded ID is empty...");
    return;
  }
  const std::string unit = m->enableAdmobTestAds ? kTestRewardedID : unitAt(m->admobRewardedID, _rewardTierIndex);
  Ref<AdMobAdsProvider> self(this);
  // Uses post where the interstitials use onMain, so the answer is queued even when it arrives on
  // the main thread.
  AdNetwork::active().loadRewardedAd(unit, CreateAdRequest(),
                                     [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                                       post(self, kCallbackFailure,
                                            [ad, error](AdMobAdsProvider& p) { p.onRewardedLoaded(ad, error); });
                                     });
}

void AdMobAdsProvider::onRewardedLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
  if (error || !ad) {
    if (error)
      Log::error("Rewarded ad failed to load an ad with error : " + error->toString());
    else
      Log::error("Unexpected error: Rewarded load event fired with null ad and null error.");
    // The waits are 2, 4, 8, 16 and then 16 seconds, as the exponent is held at 4. A loaded ad
    // resets the counter.
    const double wait = backoff(++_rewardedRetryAttempt, 4);
    invoke("LoadRewardedAD", wait);
    Log::error("Rewarded ad loading after : " + std::to_string(static_cast<int>(wait)));
    return;
  }
  Log::info("Rewarded ad loaded with response : " + ad->responseInfo().toString());
  _rewardedAd = ad;
  _rewardedRetryAttempt = 0;
  subscribeRewarded(ad);
}

void AdMobAdsProvider::subscribeRewarded(const std::shared_ptr<RewardedAd>& ad) {
  Ref<AdMobAdsProvider> self(this);
  std::weak_ptr<RewardedAd> weak = ad;
  // Closing is only logged. The caller's callback and the app-open timer hang on the reward
  // handler passed to show in ShowRewardedAd.
  ad->onAdFullScreenContentClosed.subscribe([self] {
    post(self, kCallbackFailure, [](AdMobAdsProvider&) { Log::info("Rewarded ad full screen content closed."); });
  });
  ad->onAdFullScreenContentFailed.subscribe([](const AdError& error) {
    Log::error("Rewarded ad failed to open full screen content with error : " + error.toString());
  });
  ad->onAdImpressionRecorded.subscribe([] { Log::info("Rewarded ad recorded an impression."); });
  ad->onAdClicked.subscribe([] {
    Log::info("Rewarded ad was clicked.");
    MainThreadDispatcher::Enqueue([] {});
  });
  ad->onAdFullScreenContentOpened.subscribe([] { Log::info("Rewarded ad full screen content opened."); });
  ad->onAdPaid.subscribe([self, weak](const AdValue& value) {
    Log::info(paidText("Rewarded ad", value));
    reportRevenue(self, value, [weak] {
      auto a = weak.lock();
      return a ? a->responseInfo() : AdResponseInfo{};
    }, kCrashPrevented);
  });
}

void AdMobAdsProvider::LoadAppOpenAD() {
  if (!CheckAppOpenToShow()) return;
  // Unlike the interstitial and rewarded loaders, this one drops the current ad even if it could
  // still be shown. Check canShowAd before calling it when a ready ad should be kept.
  if (_appOpenAd) {
    _appOpenAd->destroy();
    _appOpenAd.reset();
  }
  Log::info("Loading app open ad.");
  AdsManager* m = manager();
  if (m->admobAppOpenID.empty()) {
    Log::info("App Open ID is empty...");
    return;
  }
  const std::string unit = m->enableAdmobTestAds ? kTestAppOpenID : unitAt(m->admobAppOpenID, _appOpenTierIndex);
  Ref<AdMobAdsProvider> self(this);
  AdNetwork::active().loadAppOpenAd(unit, CreateAdRequest(),
                                    [self](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
                                      post(self, kCallbackFailure,
                                           [ad, error](AdMobAdsProvider& p) { p.onAppOpenLoaded(ad, error); });
                                    });
}

void AdMobAdsProvider::onAppOpenLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
  if (error || !ad) {
    if (error)
      Log::error("App open ad failed to load an ad with error : " + error->toString());
    else
      Log::error("Unexpected error: App open ad load event fired with  null ad and null error.");
    const int n = ++_appOpenRetryAttempt;  // never reset: every failure of the run counts
    // As the count isn't reset by a success, short waits are used up once per run. From the fourth
    // failure on each wait is 16 seconds, however many loads succeeded in between.
    invoke("LoadAppOpenAD", backoff(n, 4));
    Log::info("App Open ad loading after : " + std::to_string(n));
    return;
  }
  Log::info("App open ad loaded with response : " + ad->responseInfo().toString());
  _appOpenAd = ad;
  subscribeAppOpen(ad);
  AdsManager* m = manager();
  // Only a successful load moves to the next unit, so a retry asks for the same one again. With
  // three units the loads use 0, 1, 2, 0; with a single unit the index goes to 1 and straight back
  // to 0.
  ++_appOpenTierIndex;
  if (!m || static_cast<size_t>(_appOpenTierIndex) >= m->admobAppOpenID.size()) _appOpenTierIndex = 0;
  if (!m) return;
  // The start-up show is offered once, for the first ad that loads before the manager marks the
  // scene as switched. The flag is set when the show is scheduled, not when the ad appears. Every
  // other load clears the manager's start-up close action instead.
  if (!_showAppOpenOnFirstOpen && !m->isSceneSwitchedForAppOpen) {
    _showAppOpenOnFirstOpen = true;
    invoke("SafelyTryShowAppOpenAd", 0.5);
  } else {
    m->OnLoadSceneOnAppOpenCloseOnStart.clear();
  }
}

void AdMobAdsProvider::subscribeAppOpen(const std::shared_ptr<AppOpenAd>& ad) {
  Ref<AdMobAdsProvider> self(this);
  std::weak_ptr<AppOpenAd> weak = ad;
  ad->onAdFullScreenContentClosed.subscribe([self] {
    // Posting matters here because LoadAppOpenAD destroys the ad that has just closed, which
    // should not happen inside that ad's own event.
    post(self, kCrashPrevented, [](AdMobAdsProvider& p) {
      Log::info("App open ad full screen content closed.");
      // Scheduled first, so that an exception from the manager's step can't keep the app-open flag
      // off.
      p.invoke("EnableAppOpenCheck", 1);
      if (AdsManager* m = p.manager()) m->RunOnLoadSceneOnAppOpenCloseOnStart();
      p.LoadAppOpenAD();
    });
  });
  ad->onAdFullScreenContentFailed.subscribe([](const AdError& error) {
    Log::error("App open ad failed to open full screen content with error : " + error.toString());
  });
  ad->onAdImpressionRecorded.subscribe([] { Log::info("App open ad recorded an impression."); });
  ad->onAdClicked.subscribe([] {
    Log::info("App open ad was clicked.");
    MainThreadDispatcher::Enqueue([] {});
  });
  ad->onAdFullScreenContentOpened.subscribe([] { Log::info("App open ad full screen content opened."); });
  ad->onAdPaid.subscribe([self, weak](const AdValue& value) {
    Log::info(paidText("App open ad", value));
    reportRevenue(self, value, [weak] {
      auto a = weak.lock();
      return a ? a->responseInfo() : AdResponseInfo{};
    }, kCrashPrevented);
  });
}

bool AdMobAdsProvider::ShowInterstitialAd(StatusCallback onComplete, StatusCallback onSkipped,
                                          StatusCallback onFailed) {
  if (!CheckInterstitialToShow()) return false;
  // Without a ready ad a load is started and false is returned. The callbacks passed in are then
  // dropped, not kept for the ad that is on its way, so the caller has to act on the result.
  if (!_interstitialAd || !_interstitialAd->canShowAd()) {
    LoadInterstitialAD();
    return false;
  }
  // Stored only once the ad is certain to be shown, and before show, because the closed and failed
  // handlers take them from these members. A second show before the first has closed replaces
  // them.
  _onCompleteInterstitialAdCallBack = std::move(onComplete);
  _onSkippedInterstitialAdCallBack = std::move(onSkipped);
  _onFailedInterstitialAdCallBack = std::move(onFailed);
  // A full-screen ad can take the focus and give it back. With the flag off, onFocus ignores that
  // return and doesn't put an app-open ad right behind this one. EnableAppOpenCheck turns it on
  // again a second after closing.
  manager()->isReadyToShowAppOpen = false;
  Log::info("Showing Interstitial AD");
  _interstitialAd->show();
  return true;
}

bool AdMobAdsProvider::ShowStaticInterstitialAd(StatusCallback onComplete, StatusCallback onSkipped,
                                                StatusCallback onFailed) {
  // Neither checks the chosen network nor starts a load when no ad is ready. The caller gets false
  // and nothing else happens.
  if (!_staticInterstitialAd || !_staticInterstitialAd->canShowAd()) return false;
  _onCompleteInterstitialAdCallBack = std::move(onComplete);
  _onSkippedInterstitialAdCallBack = std::move(onSkipped);
  _onFailedInterstitialAdCallBack = std::move(onFailed);
  if (AdsManager* m = manager()) m->isReadyToShowAppOpen = false;
  Log::info("Showing Static Interstitial AD");
  _staticInterstitialAd->show();
  return true;
}

bool AdMobAdsProvider::ShowRewardedAd(StatusCallback onComplete, StatusCallback, StatusCallback) {
  if (!CheckRewardToShow()) return false;
  if (!_rewardedAd || !_rewardedAd->canShowAd()) {
    Log::error("Rewarded ad is not ready yet.");
    LoadRewardedAD();
    return false;
  }
  manager()->isReadyToShowAppOpen = false;
  Ref<AdMobAdsProvider> self(this);
  // The reward belongs to this show only.
  _rewardedAd->show([self, onComplete](const AdReward&) {
    post(self, kCallbackFailure, [onComplete](AdMobAdsProvider& p) {
      // Scheduled before the caller's callback, so a callback that throws can't stop it. It also
      // refills the formats, as EnableAppOpenCheck calls the loaders.
      p.invoke("EnableAppOpenCheck", 2);
      if (onComplete) onComplete("Rewarded Completed");
    });
  });
  return true;
}

bool AdMobAdsProvider::CheckRewardIsAvailable() {
  return CheckRewardToShow() && _rewardedAd && _rewardedAd->canShowAd();
}

bool AdMobAdsProvider::CheckInterstitialIsAvailable() {
  return CheckInterstitialToShow() && _interstitialAd && _interstitialAd->canShowAd();
}

bool AdMobAdsProvider::CheckStaticInterstitialIsAvailable() {
  return _staticInterstitialAd && _staticInterstitialAd->canShowAd();
}

// ---- app-open ------------------------------------------------------------------------------

void AdMobAdsProvider::ShowAppOpenAD() {
  if (!CheckAppOpenToShow()) return;
  AdsManager* m = manager();
  // The replacement is considered before the app-open ad itself and needs the same flag, so a
  // loaded app-open ad stays unused while the manager asks for the static one.
  if (m->IsAppOpenAdReplacedWithStaticInterstitial() && m->isReadyToShowAppOpen) {
    Log::info("AppOpen ad replaced with static Interstitial...");
    // The callback holds a Ref so that it does nothing if the manager is gone when the
    // interstitial reports back.
    Ref<AdsManager> mref(m);
    m->ShowStaticInterstitialForAppOpen([mref](const std::string& status) {
      if (AdsManager* live = mref.get()) live->HideLoadingForInterstitial(status);
    });
    m->isReadyToShowAppOpen = false;
    return;
  }
  if (m->isReadyToShowAppOpen && _appOpenAd && _appOpenAd->canShowAd()) {
    m->isReadyToShowAppOpen = false;
    Log::info("Showing App Open AD");
    // EnableAppOpenCheck asks the manager to show the banner again after the ad, but only with
    // AllPlacements.
    m->HideBanner();
    _appOpenAd->show();
    return;
  }
  LoadAppOpenAD();
  Log::error("App open ad is not ready yet.");
}

// The form of ShowAppOpenAD that is meant for timers. It tests the flag and the ad first, because
// ShowAppOpenAD would otherwise fall through to its reload, and it catches exceptions itself since
// a call through invoke isn't wrapped by post.
void AdMobAdsProvider::SafelyTryShowAppOpenAd() {
  try {
    AdsManager* m = manager();
    if (!m || !m->isReadyToShowAppOpen) return;
    if (_appOpenAd && _appOpenAd->canShowAd())
      ShowAppOpenAD();
    else
      Log::info("AppOpenAd not ready.");
  } catch (const std::exception& e) {
    Log::error(std::string("[AdMob] Error trying to show AppOpenAd: ") + e.what());
  }
}

void AdMobAdsProvider::onFocus(bool focused) {
  if (!focused) return;
  AdsManager* m = manager();
  // A focus gain while the flag is off doesn't count at all, not even as the first launch.
  if (!m || !m->isReadyToShowAppOpen) return;
  Log::info("Wexel: Inside Application Focus...");
  // The first counted focus gain is the launch itself and only sets the marker. From the second
  // on, each one schedules an app-open ad half a second later, and SafelyTryShowAppOpenAd tests
  // the flag again at that time.
  if (_hasAppBeenLaunchedOnce) {
    Log::info("Wexel: Inside Application Focus after cold start...");
    invoke("SafelyTryShowAppOpenAd", 0.5);
  } else {
    _hasAppBeenLaunchedOnce = true;
  }
}

// Runs 1 second after an interstitial or app-open ad closes and 2 seconds after a reward. Besides
// setting the flag it refills the formats, where a loader that still has a ready ad returns at
// once. App-open ads are missing from the refill because their own close handler reloads them.
void AdMobAdsProvider::EnableAppOpenCheck() {
  Log::info("MY LOG: Activating App Open Check");
  AdsManager* m = manager();
  if (!m) return;
  m->isReadyToShowAppOpen = true;
  if (m->admobAdPlacement != AdmobAdPlacements::AllPlacements) return;
  m->ShowBanner();
  LoadRewardedAD();
  LoadInterstitialAD();
  LoadStaticInterstitialAD();
}

// ---- revenue -------------------------------------------------------------------------------

void AdMobAdsProvider::reportRevenue(const Ref<AdMobAdsProvider>& self, const AdValue& value,
                                     std::function<AdResponseInfo()> response, const char* failureText) {
  // Queued so that the response function and the tracking call run on the main thread. If the
  // provider is gone by then, nothing is sent. A value of 12500 micro-units is reported as about
  // 0.0125; single precision keeps roughly seven significant digits, so larger amounts are
  // rounded.
  post(self, failureText, [value, response](AdMobAdsProvider&) {
    AdRevenueRecord record;
    record.source = "admob_sdk";
    // The network's micro-units, divided in single precision as the attribution SDK expects.
    record.revenue = static_cast<double>(static_cast<float>(value.valueMicros) / 1000000.0f);
    record.currency = value.currencyCode;
    // response is called here, inside the queued handler, and an empty function leaves the network
    // name empty instead of throwing.
    record.revenueNetwork = response ? response().loadedAdapterAdSourceName : std::string();
    AttributionService::active().trackAdRevenue(record);
  });
}

}  // namespace rr
