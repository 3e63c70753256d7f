#pragma once
// The game's ad switches: fourteen booleans read from the remote configuration each time
// it is loaded. The menu, loading screens and gameplay test them before asking for an ad.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "sdk/remote_config_service.h"

namespace rr {

class MyRemoteConfigController : public Component {
 public:
  static inline Registration<MyRemoteConfigController> Instance;

  // Keys; the scene data may name others.
  std::string playBtnRemoteKey = "PlayBtnInterstitialAd";
  std::string selectModesRemoteKey = "SelectModeInterstitialAd";
  std::string selectLevelRemoteKey = "SelectLevelInterstitialAd";
  std::string levelLoadingRemoteKey = "LevelLoadingInterstitialAd";
  std::string pauseBtnRemoteKey = "PauseBtnInterstitialAd";
  std::string homeBtnRemoteKey = "HomeBtnInterstitialAd";
  std::string restartBtnRemoteKey = "RestartBtnInterstitialAd";
  std::string levelFinishedRemoteKey = "LevelFinishedStaticInterstitialAd";
  std::string reviveFallRemoteKey = "ReviveFallStaticInterstitialAd";
  std::string targetKillRemoteKey = "TargetKillStaticInterstitialAd";
  std::string exitBtnRemoteKey = "ExitBtnStaticInterstitialAd";
  std::string selectModeBackBtnRemoteKey = "ModeSelecBackBtnStaticInterAd";
  std::string selectLevelBackBtnRemoteKey = "LevelSelecBackBtnStaticInterAd";
  std::string profileCongratsRemoteKey = "ProfileCongratsStaticInterAd";

  // The last configuration received (null after a load that brought none).
  RemoteConfigService* remoteConfigObject = nullptr;

  // Switches: scene-data values until the first load.
  bool playBtnValue = false;
  bool selectModeValue = false;
  bool selectLevelValue = false;
  bool levelLoadingValue = false;
  bool pauseBtnValue = false;
  bool homeBtnValue = false;
  bool restartBtnValue = false;
  bool levelFinishedValue = false;
  bool reviveFallValue = false;
  bool targetKillValue = false;
  bool exitBtnValue = false;
  bool selectModeBackBtnValue = false;
  bool selectLevelBackBtnValue = false;
  bool profileCongratsValue = false;

  void DelayLoad(RemoteConfigService* config);

  static void resetProcessValues() { Instance.reset(); }

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onDestroyed() override;

 private:
  uint64_t subscription_ = 0;
};

}  // namespace rr
