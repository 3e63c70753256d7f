/*
 * Sets up the ad networks at launch, sends each request to show, hide or check an ad to them, and
 * times the move from the start scene into the game. The one surviving manager is claimed in
 * onCreated, which also starts the splash timer and subscribes to remote configuration. The first
 * loaded event sets which network serves each format, then starts the providers directly or after
 * the consent dialog. Requests then walk the live providers in list order. Full-screen formats
 * stop at the first with an ad ready, while banner calls go to every live provider.
 */
#include "ads/ads_manager.h"

#include "ads/missing_object_error.h"
#include "ads/rect_banner.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "core/engine.h"
#include "gameflow/global_values.h"
#include "scene/instantiate.h"
#include "scene/reflection.h"
#include "sdk/remote_config_service.h"
#include "services/remote_config_manager.h"
#include "store/store.h"

namespace rr {

RR_ENUM(Account, {{"GooglePlay", Account::GooglePlay}, {"AppStore", Account::AppStore}, {"Amazon", Account::Amazon}, {"None", Account::None}});
RR_ENUM(SplashSceneSwitcher, {{"Enable", SplashSceneSwitcher::Enable}, {"Disable", SplashSceneSwitcher::Disable}});
RR_ENUM(BannerPlacement, {{"Top", BannerPlacement::Top}, {"Bottom", BannerPlacement::Bottom}});
RR_ENUM(BannerInitState, {{"AutoInitialize", BannerInitState::AutoInitialize},
                          {"ManualInitialize", BannerInitState::ManualInitialize},
                          {"Disable", BannerInitState::Disable}});
RR_ENUM(BannerType, {{"Adaptive", BannerType::Adaptive}, {"Banner", BannerType::Banner}});
RR_ENUM(RectBannerPlacement, {{"TopLeft", RectBannerPlacement::TopLeft},
                              {"TopCenter", RectBannerPlacement::TopCenter},
                              {"TopRight", RectBannerPlacement::TopRight},
                              {"Center", RectBannerPlacement::Center},
                              {"BottomLeft", RectBannerPlacement::BottomLeft},
                              {"BottomCenter", RectBannerPlacement::BottomCenter},
                              {"BottomRight", RectBannerPlacement::BottomRight},
                              {"Custom", RectBannerPlacement::Custom}});
RR_ENUM(UserConsent, {{"ShowConsent", UserConsent::ShowConsent}, {"None", UserConsent::None}});
RR_ENUM(AdmobAdPlacements, {{"AppOpenPlacement", AdmobAdPlacements::AppOpenPlacement},
                            {"RewardedPlacement", AdmobAdPlacements::RewardedPlacement},
                            {"AllPlacements", AdmobAdPlacements::AllPlacements},
                            {"None", AdmobAdPlacements::None}});

RR_REFLECT(AdsManager) {
  t.staticField("Instance", &AdsManager::Instance);
  t.field("admobBannerID", &AdsManager::admobBannerID);
  t.field("admobRectBannerID", &AdsManager::admobRectBannerID);
  t.field("admobInterstitialID", &AdsManager::admobInterstitialID);
  t.field("admobStaticInterstitialID", &AdsManager::admobStaticInterstitialID);
  t.field("admobRewardedID", &AdsManager::admobRewardedID);
  t.field("admobAppOpenID", &AdsManager::admobAppOpenID);
  t.field("admobAdPlacement", &AdsManager::admobAdPlacement);
  t.field("enableAdmobTestAds", &AdsManager::enableAdmobTestAds);
  t.field("maxSdkKey", &AdsManager::maxSdkKey);
  t.field("bannerAdUnitId", &AdsManager::bannerAdUnitId);
  t.field("interstitialAdUnitId", &AdsManager::interstitialAdUnitId);
  t.field("rewardedAdUnitId", &AdsManager::rewardedAdUnitId);
  t.field("appOpenAdUnitId", &AdsManager::appOpenAdUnitId);
  t.field("mRecAdUnitId", &AdsManager::mRecAdUnitId);
  t.field("enableApplovinTestAds", &AdsManager::enableApplovinTestAds);
  t.field("accountName", &AdsManager::accountName);
  t.field("bannerInitState", &AdsManager::bannerInitState);
  t.field("bannerPlacement", &AdsManager::bannerPlacement);
  t.field("bannerType", &AdsManager::bannerType);
  t.field("bannerNetworkType", &AdsManager::bannerNetworkType);
  t.field("rectBannerNetworkType", &AdsManager::rectBannerNetworkType);
  t.field("rectBannerPlacement", &AdsManager::rectBannerPlacement);
  t.field("rectBannerCustomPosition", &AdsManager::rectBannerCustomPosition);
  t.field("interstitialNetworkType", &AdsManager::interstitialNetworkType);
  t.field("rewardedNetworkType", &AdsManager::rewardedNetworkType);
  t.field("appOpenNetworkType", &AdsManager::appOpenNetworkType);
  t.field("isReadyToShowAppOpen", &AdsManager::isReadyToShowAppOpen);
  t.field("isSceneSwitchedForAppOpen", &AdsManager::isSceneSwitchedForAppOpen);
  t.field("_checkSceneIsAlreadyInLoading", &AdsManager::_checkSceneIsAlreadyInLoading);
  t.field("splashSceneSwitch", &AdsManager::splashSceneSwitch);
  t.field("splashSceneSwitchTime", &AdsManager::splashSceneSwitchTime);
  t.field("noRewardAdPanel", &AdsManager::noRewardAdPanel);
  t.field("userConsent", &AdsManager::userConsent);
  t.field("consentDialogue", &AdsManager::consentDialogue);
  t.field("privacyPolicyLink", &AdsManager::privacyPolicyLink);
  t.field("termOfUseLink", &AdsManager::termOfUseLink);
  t.field("_userAge", &AdsManager::_userAge);
  t.field("_isAllAdsProviderAdded", &AdsManager::_isAllAdsProviderAdded);
  t.field("bannerRemoteConfigId", &AdsManager::bannerRemoteConfigId);
  t.field("rectBannerRemoteConfigId", &AdsManager::rectBannerRemoteConfigId);
  t.field("adaptiveBannerRemoteConfigId", &AdsManager::adaptiveBannerRemoteConfigId);
  t.field("interstitialRemoteConfigId", &AdsManager::interstitialRemoteConfigId);
  t.field("rewardRemoteConfigId", &AdsManager::rewardRemoteConfigId);
  t.field("appOpenRemoteConfigId", &AdsManager::appOpenRemoteConfigId);
  t.field("replaceAppOpenAdId", &AdsManager::replaceAppOpenAdId);
  t.field("canReplaceAppOpenAd", &AdsManager::canReplaceAppOpenAd);
  t.field("loadingPanelForAppOpenReplacement", &AdsManager::loadingPanelForAppOpenReplacement);
  t.field("internetConnectivity", &AdsManager::internetConnectivity);
  t.field("internetConnectivityState", &AdsManager::internetConnectivityState);
  t.field("internetConnectivityPanel", &AdsManager::internetConnectivityPanel);
  t.field("_internetConnectivityPanel", &AdsManager::_internetConnectivityPanel);
  t.field("_loadingPanelForAppOpenReplacement", &AdsManager::_loadingPanelForAppOpenReplacement);

  // Buttons and the scenario runner call these; the callback forms are for code.
  t.operation("ShowInterstitial", static_cast<void (AdsManager::*)()>(&AdsManager::ShowInterstitial));
  // The cast picks the overload without arguments. ShowStaticInterstitial also has a form with
  // callbacks, so its plain address would be ambiguous.
  t.operation("ShowStaticInterstitial", static_cast<void (AdsManager::*)()>(&AdsManager::ShowStaticInterstitial));
  t.operation("ShowRewardAd", static_cast<void (AdsManager::*)()>(&AdsManager::ShowRewardAd));
  t.operation("ShowBanner", static_cast<void (AdsManager::*)()>(&AdsManager::ShowBanner));
  t.operation("ShowBannerAtTop", &AdsManager::ShowBannerAtTop);
  t.operation("ShowBannerAtBottom", &AdsManager::ShowBannerAtBottom);
  t.operation("HideBanner", &AdsManager::HideBanner);
  t.operation("ShowHideBanner", &AdsManager::ShowHideBanner);
  t.operation("DestroyBanner", &AdsManager::DestroyBanner);
  t.operation("ShowRectBanner", &AdsManager::ShowRectBanner);
  t.operation("HideRectBanner", &AdsManager::HideRectBanner);
  t.operation("CheckInternetConnectionStatus", &AdsManager::CheckInternetConnectionStatus);
  t.operation("InitializingAds", &AdsManager::InitializingAds);
  t.operation("InitializeAds", &AdsManager::InitializeAds);
  t.operation("LoadMainScene", &AdsManager::LoadMainScene);
  t.operation("LoadScene", &AdsManager::LoadScene);
  t.operation("LoadSceneOnAppOpenCloseOnStart", &AdsManager::LoadSceneOnAppOpenCloseOnStart);
  t.operation("ShowLoadingForInterstitial", &AdsManager::ShowLoadingForInterstitial);
  t.operation("HideLoadingForInterstitial", &AdsManager::HideLoadingForInterstitial);
  t.operation("ShowInternetConnectivityPanel", &AdsManager::ShowInternetConnectivityPanel);
}

namespace {

constexpr const char* kNoAccount = "No Account Selected!";

// The factory sits in a function-local static, so it is constructed on first use and can be set
// from another file's static initialisation, whatever the order.
AdsManager::ProviderFactory& providerFactory() {
  static AdsManager::ProviderFactory factory;
  return factory;
}

// Tells a key that is absent from one whose value is empty, zero or false. The callers rely on
// that to keep a setting when the configuration does not mention it.
bool hasKey(RemoteConfigService& config, const std::string& key) {
  for (const std::string& k : config.keys())
    if (k == key) return true;
  return false;
}

// A remote network value: a whole number, or a decimal cut toward zero. Text that is no
// number at all is refused instead of reading as 0, which would switch the format off.
bool readWholeNumber(const std::string& text, long long& out) {
  // Spaces and tabs at both ends are skipped by moving the two pointers, so " 2 " reads as 2 and a
  // text of blanks only is refused.
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  if (begin == end) return false;
  long long whole = 0;
  // A plain integer must use up the whole text. For "2.9" from_chars stops at the point, so p
  // differs from end and the decimal path below gives 2. That path also takes "1e3" as 1000 and
  // refuses "12abc", because strtod leaves the letters unread.
  auto [p, ec] = std::from_chars(begin, end, whole);
  if (ec == std::errc() && p == end) {
    out = whole;
    return true;
  }
  // strtod needs a terminated string, and end may lie before the blanks that were cut off, so the
  // trimmed part is copied.
  std::string trimmed(begin, end);
  char* stop = nullptr;
  double d = std::strtod(trimmed.c_str(), &stop);
  // The limit of 9e18 lies just below the largest long long, about 9.22e18, so the cast below
  // cannot overflow. Infinity and NaN, which strtod accepts as text, are refused here too.
  if (stop != trimmed.c_str() + trimmed.size() || !std::isfinite(d) || std::fabs(d) > 9e18) return false;
  out = static_cast<long long>(std::trunc(d));
  return true;
}

// Changes the setting only when the key exists, its text is a number and that number is a known
// network type. In every other case the value already held stays, so a bad remote entry cannot
// switch a format to an undefined network.
void applyNetworkKey(RemoteConfigService& config, const std::string& key, NetworkType& setting) {
  if (!hasKey(config, key)) return;
  const std::string text = config.getValue(key).asString();
  long long value = 0;
  if (!readWholeNumber(text, value)) {
    Log::warning("AdsManager: remote value of \"" + key + "\" is not a number (\"" + text + "\"); kept " +
                 std::to_string(static_cast<int>(setting)));
    return;
  }
  // The range test comes before the cast, so the enum never takes a number that isNetworkTypeValue
  // rejects. Such a number is dropped without a log line.
  if (isNetworkTypeValue(value)) setting = static_cast<NetworkType>(value);
}

// The two network providers, primary first, attached to the manager's own object. They
// are made through the type table, which keeps this file free of the network SDKs' headers.
std::vector<IAdsProvider*> networkProviders(Object& owner) {
  // The order of this list is the order of preference later on: the first provider with an ad
  // ready gets the request. A type that is missing or does not fit is logged and skipped, and the
  // other is still made.
  std::vector<IAdsProvider*> made;
  for (const char* type : {"AdMobAdsProvider", "MaxAdsProvider"}) {
    const TypeInfo* info = TypeRegistry::get().find(type);
    if (!info || !info->create) {
      Log::error(std::string("AdsManager: no ") + type + " in this build");
      continue;
    }
    std::unique_ptr<Component> component = info->create();
    // A sideways cast from Component to IAdsProvider, which works because a provider derives from
    // both. If it fails, the unique_ptr destroys the component when the loop continues.
    auto* provider = dynamic_cast<IAdsProvider*>(component.get());
    if (!provider) {
      Log::error(std::string("AdsManager: ") + type + " is not an ads provider");
      continue;
    }
    // Ownership passes to the object here. The provider pointer was taken before the move and
    // still points to the same component, valid for as long as that component lives.
    owner.addComponent(std::move(component));
    made.push_back(provider);
  }
  return made;
}

}  // namespace

// Must be called before InitializeAds first runs. The provider list is built once, so a factory
// set afterwards has no effect on this manager.
void AdsManager::setProviderFactory(ProviderFactory factory) { providerFactory() = std::move(factory); }

std::string AdsManager::describe(IAdsProvider* provider) {
  if (!provider) return "null";
  if (auto* c = dynamic_cast<Component*>(provider)) return c->object().name() + " (" + c->typeName() + ")";
  return "provider";
}

// ---- creation ---------------------------------------------------------------------------

void AdsManager::onCreated() {
  // A second manager leaves before it counts a launch, starts a timer or subscribes to anything,
  // so coming back to the start scene does not count as another opening of the app.
  if (Instance && !Instance.is(this)) {
    // The start scene was entered again: the first manager stays.
    Object::destroy(&object());
    return;
  }
  Store& store = Store::active();
  // Counts launches: the first run stores 1, the second 2.
  // IsAppOpenAdReplacedWithStaticInterstitial reads this number. At INT32_MAX the count stays put,
  // since adding one would overflow.
  int opens = store.getInt(keys::FirstOpen, 0);
  store.setInt(keys::FirstOpen, opens < INT32_MAX ? opens + 1 : opens);
  Instance.claim(this);
  // Another component of this object may have moved it to the run-long scene already.
  const Scene* scene = object().scene();
  // Read before markPersistent below, while the object's scene can still name the start scene. If
  // the object is already in the persistent scene, the active scene's name is used. All later
  // tests for being in the start scene compare with this name.
  startSceneName_ = scene && scene != &engine().scenes().persistentScene() ? scene->name()
                                                                            : engine().scenes().activeSceneName();
  object().markPersistent();
  LoadMainScene();
  if (loadingPanelForAppOpenReplacement)
    _loadingPanelForAppOpenReplacement = makeChildPanel(loadingPanelForAppOpenReplacement, "loadingPanelForAppOpenReplacement");
  // The handlers hold a Ref and not the bare pointer, so each can test whether the manager still
  // exists before calling it.
  Ref<AdsManager> self(this);
  loadedSubscription_ = RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.add([self](RemoteConfigService* config) {
    if (self) self->OnFirebaseRemoteConfigLoaded(config);
  });
  updatedSubscription_ = RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.add([self](RemoteConfigService* config) {
    if (self) self->OnFirebaseRemoteConfigUpdated(config);
  });
  // onDestroyed removes the two configuration subscriptions but not this handler, so the test of
  // the reference is what makes it do nothing once the manager is gone.
  engine().scenes().onSceneActivated.push_back([self](Scene& scene) {
    if (AdsManager* m = self.get()) {
      // The order matters. On the first early entry into another scene this call sets
      // isSceneSwitchedForAppOpen. The next call then sees a scene other than the start scene with
      // no renewed switch, and leaves the original timer running.
      m->enteredBeforeTheSwitch(scene.name());
      m->startSceneEnteredAgain(scene.name());
    }
  });
}

void AdsManager::onDestroyed() {
  RemoteConfigManager::FirebaseRemoteConfigLoadedEvent.remove(loadedSubscription_);
  RemoteConfigManager::FirebaseRemoteConfigUpdatedEvent.remove(updatedSubscription_);
}

// The copy becomes a child of the manager's object. Returns null after logging when the prefab
// cannot be loaded, so callers must test the result.
Object* AdsManager::makeChildPanel(const AssetRef<Prefab>& panel, const char* what) {
  std::shared_ptr<Prefab> prefab = panel.get();
  if (!prefab) {
    Log::error(std::string("AdsManager: ") + what + " (" + panel.path() + ") could not be loaded");
    return nullptr;
  }
  return instantiate(*prefab, &object());
}

// ---- remote configuration ----------------------------------------------------------------

void AdsManager::OnFirebaseRemoteConfigLoaded(RemoteConfigService* config) {
  // A null config is accepted: the ads then start with the network types already set, a standard
  // banner and no app-open replacement.
  _remoteConfig = config;
  SetAdNetworkValues(config, true);
  InternetConnectivity(config);
}

// Takes over changed values but does not start the networks, which only the loaded event does.
void AdsManager::OnFirebaseRemoteConfigUpdated(RemoteConfigService* config) {
  SetAdNetworkValues(config, false);
  InternetConnectivity(config);
}

// The two kinds of setting treat a missing key differently. Network types keep their current
// value, whereas the banner type falls back to Banner and the app-open replacement to off.
void AdsManager::SetAdNetworkValues(RemoteConfigService* config, bool initAds) {
  if (!config) {
    bannerType = BannerType::Banner;
    canReplaceAppOpenAd = false;
  } else {
    applyNetworkKey(*config, bannerRemoteConfigId, bannerNetworkType);
    applyNetworkKey(*config, rectBannerRemoteConfigId, rectBannerNetworkType);
    applyNetworkKey(*config, interstitialRemoteConfigId, interstitialNetworkType);
    applyNetworkKey(*config, rewardRemoteConfigId, rewardedNetworkType);
    applyNetworkKey(*config, appOpenRemoteConfigId, appOpenNetworkType);
    if (hasKey(*config, adaptiveBannerRemoteConfigId))
      bannerType = config->getValue(adaptiveBannerRemoteConfigId).asBool() ? BannerType::Adaptive : BannerType::Banner;
    else
      bannerType = BannerType::Banner;
    canReplaceAppOpenAd = hasKey(*config, replaceAppOpenAdId) && config->getValue(replaceAppOpenAdId).asBool();
  }
  // Comes last, so the providers start with the values just applied.
  if (initAds) InitializingAds();
}

// Without a config, or without the key, the current state is kept.
void AdsManager::InternetConnectivity(RemoteConfigService* config) {
  if (config && hasKey(*config, internetConnectivity))
    internetConnectivityState = config->getValue(internetConnectivity).asBool();
}

// ---- starting the networks -----------------------------------------------------------------

void AdsManager::InitializingAds() {
  isReadyToShowAppOpen = true;
  // Queued before the consent test, so the switch is waiting whether the networks start now or
  // after the dialog. Each loaded event adds one more entry, and
  // RunOnLoadSceneOnAppOpenCloseOnStart empties the list.
  OnLoadSceneOnAppOpenCloseOnStart.push_back([self = Ref<AdsManager>(this)] {
    if (self) self->LoadSceneOnAppOpenCloseOnStart();
  });
  // A stored value of 0 or less means no consent has been recorded. The networks then stay
  // unstarted until OnConsentUser stores 1 and calls InitializeAds itself.
  if (userConsent == UserConsent::ShowConsent && Store::active().getInt(keys::consent, 0) <= 0) {
    // The dialog calls OnConsentUser once the user has answered.
    if (std::shared_ptr<Prefab> dialog = consentDialogue.get())
      instantiate(*dialog, nullptr);
    else
      Log::error("AdsManager: consentDialogue (" + consentDialogue.path() + ") could not be loaded");
    return;
  }
  InitializeAds();
}

// Can be reached from the loaded event and from the consent dialog, possibly more than once. The
// flag lets only the first call add providers, so no network is attached or started twice.
void AdsManager::InitializeAds() {
  if (_isAllAdsProviderAdded) return;
  std::vector<IAdsProvider*> made = providerFactory() ? providerFactory()(object()) : networkProviders(object());
  // A factory may return null entries; they are dropped here.
  for (IAdsProvider* p : made)
    if (p) _adsProviders.emplace_back(p);
  _isAllAdsProviderAdded = true;
  startRoutine(StartProviders());
}

Routine AdsManager::StartProviders() {
  // The list never changes once made; a provider gone meanwhile is skipped.
  const std::vector<Ref<IAdsProvider>> providers = _adsProviders;
  for (const Ref<IAdsProvider>& p : providers) {
    if (IAdsProvider* provider = p.get()) {
      // One network failing to start must not keep the next one from starting.
      try {
        provider->Initialize();
      } catch (const std::exception& e) {
        Log::error("AdsManager: " + describe(provider) + " failed to start: " + e.what());
      }
    }
    // Spaces out the starts: the first provider starts at once and the second about 3 seconds
    // later. The wait also follows a provider that failed or is gone.
    co_await waitRealSeconds(3);
  }
}

// A refusal stores nothing and starts nothing, so the dialog appears again the next time
// InitializingAds runs. The account is checked before the consent is stored, so a missing account
// leaves no consent on record.
void AdsManager::OnConsentUser(bool consentStatus, int userAge) {
  if (!consentStatus) return;
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  Store::active().setInt(keys::consent, 1);
  _userAge = userAge;
  InitializeAds();
}

// ---- leaving the start scene -----------------------------------------------------------------

void AdsManager::LoadMainScene() {
  // Starts the splash timer once, independent of the remote configuration, so the game moves on
  // even if no configuration arrives. With the switcher disabled the flag is set but no timer
  // runs.
  if (_checkSceneIsAlreadyInLoading) return;
  _checkSceneIsAlreadyInLoading = true;
  if (splashSceneSwitch == SplashSceneSwitcher::Enable) invoke("LoadScene", static_cast<double>(splashSceneSwitchTime));
}

// Counts as having left the start scene (no start-up app-open ad over the scene the player
// is in), but the rest of the switch waits for its usual time: the banner then loads as it
// would after the splash, and the switch itself takes nobody out of that scene.
// The game goes back to the start scene (a course's end zone): nothing else would take the
// player on from there, so the switch runs again after the splash time.
void AdsManager::startSceneEnteredAgain(const std::string& scene) {
  if (splashSceneSwitch != SplashSceneSwitcher::Enable || !isSceneSwitchedForAppOpen) return;
  // Only a renewed switch is cancelled. The very first timer must go on, because LoadScene also
  // has to load the ad placements and make the connectivity panel.
  if (scene != startSceneName_) {
    // Somewhere else was entered before the renewed switch came: it has nothing to do.
    if (switchRenewed_) cancelInvoke("LoadScene");
    switchRenewed_ = false;
    return;
  }
  // A switch is already on its way, so the timer is not started a second time.
  if (isInvoking("LoadScene")) return;
  switchRenewed_ = true;
  Log::info("AdsManager: back in \"" + scene + "\"; moving on in " + std::to_string(splashSceneSwitchTime) + " s");
  invoke("LoadScene", static_cast<double>(splashSceneSwitchTime));
}

// Acts once at most: it sets isSceneSwitchedForAppOpen, which its own first test then finds. The
// running timer is left alone, and startSceneLeftElsewhere_ tells LoadScene not to change the
// scene when it fires.
void AdsManager::enteredBeforeTheSwitch(const std::string& scene) {
  if (splashSceneSwitch != SplashSceneSwitcher::Enable || isSceneSwitchedForAppOpen || scene == startSceneName_) return;
  Log::info("AdsManager: \"" + scene + "\" was entered before the switch from the start scene; the switch will leave it open");
  startSceneLeftElsewhere_ = true;
  isSceneSwitchedForAppOpen = true;
}

void AdsManager::LoadScene() {
  SceneManager& scenes = engine().scenes();
  // Both conditions are needed. The flag stays set for the rest of the run, so when a renewed
  // switch fires with the start scene active again, the second test lets it load the next scene.
  if (startSceneLeftElsewhere_ && scenes.activeSceneName() != startSceneName_) {
    Log::info("AdsManager: staying in \"" + scenes.activeSceneName() + "\", entered before the switch");
  } else {
    Log::info("Next Scene Loaded...");
    // Index 1 is the second scene of the build list. With only one scene in the list there is
    // nowhere to go, and the load is skipped.
    if (scenes.buildList().size() > 1) scenes.loadScene(1);
  }
  isSceneSwitchedForAppOpen = true;
  // The provider is found by its type name and called through the registry, so this file does not
  // need the provider's header.
  for (const auto& c : object().components()) {
    // The primary network loads its banner once the game proper begins.
    if (c && !c->destroyPending() && c->typeName() == "AdMobAdsProvider") {
      TypeRegistry::call(*c, "LoadAdsPlacements");
      break;
    }
  }
  // A later switch (one per loaded event) keeps the panel it already made.
  if (internetConnectivityPanel && !_internetConnectivityPanel)
    _internetConnectivityPanel = makeChildPanel(internetConnectivityPanel, "internetConnectivityPanel");
}

void AdsManager::LoadSceneOnAppOpenCloseOnStart() {
  if (splashSceneSwitch != SplashSceneSwitcher::Enable) return;
  // Only a close over the start scene moves on: the splash timer may have switched while the
  // ad was up, or a later loaded event may have queued another switch, and switching then
  // would throw the player out of the scene they are in, back to a fresh first scene.
  if (engine().scenes().activeSceneName() != startSceneName_) return;
  // Stops the splash timer first, or it would run LoadScene again later. With a splash time of 8
  // seconds and an ad closed after 5, the switch happens at 5 and nothing is left to fire at 8.
  cancelInvoke("LoadScene");
  LoadScene();
}

void AdsManager::RunOnLoadSceneOnAppOpenCloseOnStart() {
  // The list is emptied before anything runs. A callback that queues a new one therefore does not
  // disturb this loop, and the new entry waits for the next call.
  auto pending = std::exchange(OnLoadSceneOnAppOpenCloseOnStart, {});
  for (auto& f : pending)
    if (f) f();
}

// ---- app-open replacement ----------------------------------------------------------------------

bool AdsManager::IsAppOpenAdReplacedWithStaticInterstitial() const {
  // onCreated has already counted the current launch, so the first run reads 1 and gives false,
  // and the second reads 2 and gives true if the remote switch is on.
  return canReplaceAppOpenAd && Store::active().getInt(keys::FirstOpen, 0) > 1;
}

// When no provider has a static interstitial ready, nothing is shown and onComplete is not called
// from here.
void AdsManager::ShowStaticInterstitialForAppOpen(StatusCallback onComplete) {
  for (IAdsProvider* p : liveProviders()) {
    if (!p->CheckStaticInterstitialIsAvailable()) continue;
    // The panel goes up before the ad is requested. HideLoadingForInterstitial takes it down
    // again.
    ShowLoadingForInterstitial();
    p->ShowStaticInterstitialAd(onComplete, {}, {});
  }
}

void AdsManager::ShowLoadingForInterstitial() {
  if (!canReplaceAppOpenAd) return;
  if (!_loadingPanelForAppOpenReplacement) {
    Log::info("loadingPanelForAppOpenReplacement is null");
    return;
  }
  _loadingPanelForAppOpenReplacement->setActive(true);
}

void AdsManager::HideLoadingForInterstitial(const std::string& /*callback*/) {
  if (!canReplaceAppOpenAd) return;
  if (!_loadingPanelForAppOpenReplacement) {
    Log::info("loadingPanelForAppOpenReplacement is null");
    return;
  }
  startRoutine(HideLoadingAfterDelay());
}

// Keeps the panel up for another half second, then marks app-open ads as ready again. The panel is
// tested once more because it may have gone during the wait.
Routine AdsManager::HideLoadingAfterDelay() {
  co_await waitRealSeconds(0.5);
  isReadyToShowAppOpen = true;
  if (_loadingPanelForAppOpenReplacement) _loadingPanelForAppOpenReplacement->setActive(false);
  // Closing the replacement ad thus leads on to the scene switch, just as closing a real app-open
  // ad at the start would.
  if (!OnLoadSceneOnAppOpenCloseOnStart.empty()) RunOnLoadSceneOnAppOpenCloseOnStart();
}

// ---- no-internet panel -------------------------------------------------------------------------

void AdsManager::CheckInternetConnectionStatus() {
  // Needs both the remote switch and a device without a connection. The panel follows after 1
  // second, and only if LoadScene has already made it; before that the delayed call does nothing.
  if (internetConnectivityState && !engine().application().internetReachable())
    invoke("ShowInternetConnectivityPanel", 1);
}

void AdsManager::ShowInternetConnectivityPanel() {
  if (_internetConnectivityPanel) _internetConnectivityPanel->setActive(true);
}

// ---- routing -------------------------------------------------------------------------------------

bool AdsManager::accountMissing() const { return accountName == Account::None; }

// Builds a fresh list of the providers that still exist, in their original order. The pointers are
// for immediate use: keeping them across a wait could leave one pointing to a destroyed component,
// which is why StartProviders holds references instead.
std::vector<IAdsProvider*> AdsManager::liveProviders() const {
  std::vector<IAdsProvider*> out;
  out.reserve(_adsProviders.size());
  for (const Ref<IAdsProvider>& p : _adsProviders)
    if (IAdsProvider* provider = p.get()) out.push_back(provider);
  return out;
}

// Only one provider gets the request. If none has an ad ready, or no account is chosen, none of
// the callbacks runs, so a caller that waits for one should ask CheckInterstitialIsAvailable
// first.
void AdsManager::ShowInterstitial(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed,
                                  const std::string& /*ironSourcePlacement*/) {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) {
    if (!p->CheckInterstitialIsAvailable()) continue;
    // The callbacks can be moved inside the loop because the return right after it ends the loop;
    // no second provider sees the emptied ones.
    p->ShowInterstitialAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
    return;
  }
}

void AdsManager::ShowInterstitial() { ShowInterstitial({}, {}, {}, {}); }

void AdsManager::ShowStaticInterstitial(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed,
                                        const std::string& /*ironSourcePlacement*/) {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) {
    if (!p->CheckStaticInterstitialIsAvailable()) continue;
    p->ShowStaticInterstitialAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
    return;
  }
}

void AdsManager::ShowStaticInterstitial() { ShowStaticInterstitial({}, {}, {}, {}); }

void AdsManager::ShowRewardAd(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed,
                              const std::string& /*ironSourcePlacement*/) {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) {
    if (!p->CheckRewardIsAvailable()) continue;
    p->ShowRewardedAd(std::move(onComplete), std::move(onSkipped), std::move(onFailed));
    return;
  }
  // Reached only when no provider had a rewarded ad. The notice stays for 1.5 seconds, and no
  // callback is run.
  if (!noRewardAdPanel) return;
  if (Object* notice = makeChildPanel(noRewardAdPanel, "noRewardAdPanel")) {
    // Something else may destroy the notice before the delay is over, so the delayed call holds a
    // reference and tests it.
    Ref<Object> shown(notice);
    invoke("noRewardAdPanel", 1.5, [shown] {
      if (shown) Object::destroy(shown.get());
    });
  }
}

void AdsManager::ShowRewardAd() { ShowRewardAd({}, {}, {}, {}); }

bool AdsManager::CheckInterstitialIsAvailable() {
  if (accountMissing()) return false;
  for (IAdsProvider* p : liveProviders())
    if (p->CheckInterstitialIsAvailable()) return true;
  return false;
}

bool AdsManager::CheckStaticInterstitialIsAvailable() {
  if (accountMissing()) return false;
  for (IAdsProvider* p : liveProviders())
    if (p->CheckStaticInterstitialIsAvailable()) return true;
  return false;
}

bool AdsManager::CheckRewardIsAvailable() {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return false;
  }
  for (IAdsProvider* p : liveProviders())
    if (p->CheckRewardIsAvailable()) return true;
  return false;
}

// Asks whether a network other than the given one has a banner, so a provider can pass itself and
// learn about the rest. With null, all live providers are asked.
bool AdsManager::CheckBannerIsAvailable(IAdsProvider* adProvider) {
  for (IAdsProvider* p : liveProviders())
    if (p != adProvider && p->CheckBannerIsAvailable()) return true;
  return false;
}

// ---- banners --------------------------------------------------------------------------------------

void AdsManager::ShowBanner(StatusCallback onComplete, StatusCallback onSkipped, StatusCallback onFailed) {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  // Every live provider gets the call, with no check for a loaded banner, so the callbacks are
  // copied for each and not moved.
  for (IAdsProvider* p : liveProviders()) {
    p->ShowBannerAd(onComplete, onSkipped, onFailed);
    Log::info("AdsManager : Showing Banner Ad... " + describe(p));
  }
  // The rectangle banner follows the normal one when a RectBanner exists, and HideBanner mirrors
  // this.
  if (RectBanner::Instance) ShowRectBanner();
}

void AdsManager::ShowBanner() { ShowBanner({}, {}, {}); }

void AdsManager::ShowBannerAtTop() {
  // The old banners are destroyed before the placement changes, so that ShowBanner starts from
  // none and works with the new position.
  for (IAdsProvider* p : liveProviders()) p->DestroyBanner();
  bannerPlacement = BannerPlacement::Top;
  ShowBanner();
}

void AdsManager::ShowBannerAtBottom() {
  for (IAdsProvider* p : liveProviders()) p->DestroyBanner();
  bannerPlacement = BannerPlacement::Bottom;
  ShowBanner();
}

void AdsManager::HideBanner() {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) p->HideBanner();
  if (RectBanner::Instance) HideRectBanner();
}

void AdsManager::ShowHideBanner() {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) p->ShowHideBanner();
}

void AdsManager::DestroyBanner() {
  if (accountMissing()) {
    Log::error(kNoAccount);
    return;
  }
  for (IAdsProvider* p : liveProviders()) p->DestroyBanner();
  Log::info("Destroy Banner");
}

// Has the other networks load a banner in place of the given one, which is left out of the round.
// Does nothing unless banners are set to load automatically.
void AdsManager::LoadBannerAd(IAdsProvider* adProvider) {
  if (bannerInitState != BannerInitState::AutoInitialize) return;
  for (IAdsProvider* p : liveProviders()) {
    if (p == adProvider)
      Log::info("discarding the banner for  : " + describe(p));
    else
      p->LoadBannerAD();
  }
}

void AdsManager::ShowRectBanner() {
  for (IAdsProvider* p : liveProviders()) {
    // The try is inside the loop, so a provider that lacks a needed object does not keep the next
    // one from its turn. Other kinds of exception still leave the method.
    try {
      p->ShowRectBanner();
    } catch (const MissingObjectError& e) {
      Log::info(e.what());
    }
  }
}

void AdsManager::HideRectBanner() {
  // While the manager's object is inactive this does nothing, also when the call comes through
  // HideBanner.
  if (!object().activeInHierarchy()) return;
  for (IAdsProvider* p : liveProviders()) {
    try {
      p->HideRectBanner();
    } catch (const MissingObjectError& e) {
      Log::info(e.what());
    }
  }
}

}  // namespace rr
