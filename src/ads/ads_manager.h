#pragma once
// The one object that owns advertising for the whole run. It lives in the start scene and
// survives every scene change; it holds the ad configuration, starts the networks once the
// remote configuration has loaded (after consent where asked for), leaves the start scene
// on a timer or at the first app-open close, and routes every ad request of the game to
// its providers. Callers never wait: no ad ready is not an error and calls nothing back.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ads/i_ads_provider.h"
#include "ads/network_type.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"

namespace rr {

class Object;
class RemoteConfigService;

enum class Account { GooglePlay = 0, AppStore = 1, Amazon = 2, None = 3 };
enum class SplashSceneSwitcher { Enable = 0, Disable = 1 };
enum class BannerPlacement { Top = 0, Bottom = 1 };
enum class BannerInitState { AutoInitialize = 0, ManualInitialize = 1, Disable = 2 };
enum class BannerType { Adaptive = 0, Banner = 1 };
enum class RectBannerPlacement { TopLeft = 0, TopCenter = 1, TopRight = 2, Center = 3, BottomLeft = 4, BottomCenter = 5, BottomRight = 6, Custom = 7 };
enum class UserConsent { ShowConsent = 0, None = 1 };
enum class AdmobAdPlacements { AppOpenPlacement = 0, RewardedPlacement = 1, AllPlacements = 2, None = 3 };

class AdsManager : public Component {
 public:
  // Set by the first manager created, never cleared; a later one destroys itself.
  static inline Registration<AdsManager> Instance;

  // Primary network units (scene). Lists: the provider uses entry 0, app-open walks them.
  std::string admobBannerID;
  std::string admobRectBannerID;
  std::vector<std::string> admobInterstitialID;
  std::vector<std::string> admobStaticInterstitialID;
  std::vector<std::string> admobRewardedID;
  std::vector<std::string> admobAppOpenID;
  AdmobAdPlacements admobAdPlacement = AdmobAdPlacements::None;
  bool enableAdmobTestAds = false;

  // Mediation network (scene).
  std::string maxSdkKey = "ENTER_MAX_SDK_KEY_HERE";
  std::string bannerAdUnitId = "ENTER_BANNER_AD_UNIT_ID_HERE";
  std::string interstitialAdUnitId = "ENTER_INTERSTITIAL_AD_UNIT_ID_HERE";
  std::string rewardedAdUnitId = "ENTER_REWARD_AD_UNIT_ID_HERE";
  std::string appOpenAdUnitId = "ENTER_AppOpen_AD_UNIT_ID_HERE";
  std::string mRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";
  bool enableApplovinTestAds = false;

  // While None, the show operations refuse to work.
  Account accountName = Account::None;
  BannerInitState bannerInitState = BannerInitState::AutoInitialize;
  BannerPlacement bannerPlacement = BannerPlacement::Bottom;
  BannerType bannerType = BannerType::Banner;  // overwritten by the remote configuration
  NetworkType bannerNetworkType = NetworkType::None;
  NetworkType rectBannerNetworkType = NetworkType::None;
  RectBannerPlacement rectBannerPlacement = RectBannerPlacement::TopCenter;
  Vec2 rectBannerCustomPosition{0, 0};
  NetworkType interstitialNetworkType = NetworkType::None;
  NetworkType rewardedNetworkType = NetworkType::None;
  NetworkType appOpenNetworkType = NetworkType::None;

  // The one gate for app-open ads: providers close it while any full-screen ad shows.
  bool isReadyToShowAppOpen = true;
  bool isSceneSwitchedForAppOpen = false;
  // Run and emptied when an app-open ad (or its replacement) closes: the start-scene switch.
  std::vector<std::function<void()>> OnLoadSceneOnAppOpenCloseOnStart;
  // Run by each provider when it starts its network; nothing sets it.
  std::function<void()> StartLoadingNextScene;
  bool _checkSceneIsAlreadyInLoading = false;
  SplashSceneSwitcher splashSceneSwitch = SplashSceneSwitcher::Disable;
  int splashSceneSwitchTime = 9;
  AssetRef<Prefab> noRewardAdPanel;
  UserConsent userConsent = UserConsent::None;
  AssetRef<Prefab> consentDialogue;
  std::string privacyPolicyLink;
  std::string termOfUseLink;
  std::vector<Ref<IAdsProvider>> _adsProviders;
  int _userAge = 0;
  bool _isAllAdsProviderAdded = false;

  // Remote keys: plain settings, the scene may rename them.
  std::string bannerRemoteConfigId = "banner";
  std::string rectBannerRemoteConfigId = "rectBanner";
  std::string adaptiveBannerRemoteConfigId = "adaptiveBanner";
  std::string interstitialRemoteConfigId = "interstitial";
  std::string rewardRemoteConfigId = "reward";
  std::string appOpenRemoteConfigId = "appOpen";
  std::string replaceAppOpenAdId = "replaceAppOpenAd";
  bool canReplaceAppOpenAd = false;
  AssetRef<Prefab> loadingPanelForAppOpenReplacement;
  std::string internetConnectivity = "internetConnectivity";
  bool internetConnectivityState = false;
  AssetRef<Prefab> internetConnectivityPanel;
  Ref<Object> _internetConnectivityPanel;
  Ref<Object> _loadingPanelForAppOpenReplacement;

  // ---- what the game calls ----
  void ShowInterstitial(StatusCallback onComplete, StatusCallback onSkipped = {}, StatusCallback onFailed = {},
                        const std::string& ironSourcePlacement = {});
  void ShowInterstitial();
  void ShowStaticInterstitial(StatusCallback onComplete, StatusCallback onSkipped = {}, StatusCallback onFailed = {},
                              const std::string& ironSourcePlacement = {});
  void ShowStaticInterstitial();
  void ShowRewardAd(StatusCallback onComplete, StatusCallback onSkipped = {}, StatusCallback onFailed = {},
                    const std::string& ironSourcePlacement = {});
  void ShowRewardAd();
  bool CheckInterstitialIsAvailable();
  bool CheckStaticInterstitialIsAvailable();
  bool CheckRewardIsAvailable();
  bool CheckBannerIsAvailable(IAdsProvider* adProvider);
  void ShowBanner(StatusCallback onComplete, StatusCallback onSkipped = {}, StatusCallback onFailed = {});
  void ShowBanner();
  void ShowBannerAtTop();
  void ShowBannerAtBottom();
  void HideBanner();
  void ShowHideBanner();
  void DestroyBanner();
  void LoadBannerAd(IAdsProvider* adProvider);
  void ShowRectBanner();
  void HideRectBanner();
  void CheckInternetConnectionStatus();
  int GetUserCurrentAge() const { return _userAge; }
  void OnConsentUser(bool consentStatus, int userAge);

  // ---- inside the ads package ----
  // `config` may be null: nothing could be fetched.
  void OnFirebaseRemoteConfigLoaded(RemoteConfigService* config);
  void OnFirebaseRemoteConfigUpdated(RemoteConfigService* config);
  void SetAdNetworkValues(RemoteConfigService* config, bool initAds);
  void InternetConnectivity(RemoteConfigService* config);
  void InitializingAds();
  void InitializeAds();
  void LoadMainScene();
  void LoadScene();
  void LoadSceneOnAppOpenCloseOnStart();
  bool IsAppOpenAdReplacedWithStaticInterstitial() const;
  void ShowStaticInterstitialForAppOpen(StatusCallback onComplete);
  void ShowLoadingForInterstitial();
  void HideLoadingForInterstitial(const std::string& callback);
  void ShowInternetConnectivityPanel();

  // Runs the start-scene switch callbacks once and empties the list (entries added while
  // they run wait for the next close). Providers call this when an app-open ad closes.
  void RunOnLoadSceneOnAppOpenCloseOnStart();

  // The configuration of the last loaded event (null when it carried none).
  RemoteConfigService* remoteConfig() const { return _remoteConfig; }

  // How InitializeAds makes its providers: attaches them to `owner` and returns them in
  // serving order. Unset: a new AdMobAdsProvider, then a new MaxAdsProvider, on the
  // manager's own object. Tests put their own providers in through this.
  using ProviderFactory = std::function<std::vector<IAdsProvider*>(Object& owner)>;
  static void setProviderFactory(ProviderFactory factory);

  // How a provider shows in log lines: "OBJECT (TYPE)".
  static std::string describe(IAdsProvider* provider);

 protected:
  void onCreated() override;
  void onDestroyed() override;

 private:
  bool accountMissing() const;
  std::vector<IAdsProvider*> liveProviders() const;
  Routine StartProviders();
  Routine HideLoadingAfterDelay();
  Object* makeChildPanel(const AssetRef<Prefab>& panel, const char* what);

  // Another scene was entered while the switch was still pending.
  void enteredBeforeTheSwitch(const std::string& scene);
  void startSceneEnteredAgain(const std::string& scene);

  RemoteConfigService* _remoteConfig = nullptr;
  uint64_t loadedSubscription_ = 0;  // ids in the remote configuration's events
  uint64_t updatedSubscription_ = 0;
  std::string startSceneName_;  // the scene this manager was made in
  // The start scene was left by something else (a scene opened straight away for work on
  // it): the switch then leaves the player where they are.
  bool startSceneLeftElsewhere_ = false;
  bool switchRenewed_ = false;  // the switch was armed again on a return to the start scene
};

}  // namespace rr
