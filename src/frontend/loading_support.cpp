/*
 * Gives the loading screens null-checked access to two registered services and an error report
 * that does not repeat.
 */
#include "frontend/loading_support.h"

#include "ads/ads_manager.h"
#include "core/object.h"
#include "services/my_remote_config_controller.h"

namespace rr::loading {

bool remoteSwitch(bool MyRemoteConfigController::*value) {
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  return remote && remote->*value;
}

void requestInterstitial() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

bool interstitialAvailable() {
  AdsManager* ads = AdsManager::Instance.get();
  return ads && ads->CheckInterstitialIsAvailable();
}

// The caller owns the flag: a check made every frame logs once for as long as that flag lives.
void reportMissing(const Component& c, const char* field, bool& reported) {
  if (reported) return;
  reported = true;
  Log::error(c.typeName() + " " + c.object().path() + ": " + field + " is not set");
}

}  // namespace rr::loading
