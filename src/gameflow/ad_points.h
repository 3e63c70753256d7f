#pragma once
// The ad requests and remote switches of the level code. A scene opened without the start
// scene has neither the ads manager nor the switches: a switch then reads off and no ad is
// asked for.
#include "ads/ads_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr::ad_points {

inline bool levelFinished() {
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  return remote && remote->levelFinishedValue;
}

inline bool reviveFall() {
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  return remote && remote->reviveFallValue;
}

inline void showInterstitial() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

inline void showStaticInterstitial(StatusCallback onComplete) {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowStaticInterstitial(std::move(onComplete));
}

}  // namespace rr::ad_points
