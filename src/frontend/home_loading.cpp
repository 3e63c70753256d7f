/*
 * Runs the countdown of one loading screen on top of the shared loading helpers. StartLoading
 * hands the scene and duration to the helper, and onFrame then drives the countdown on this
 * component's own fields. The lambda given to countdownFrame holds the only part specific to this
 * screen: whether to ask for an interstitial.
 */
#include "frontend/home_loading.h"

#include "core/log.h"
#include "core/object.h"
#include "frontend/loading_support.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr {

// Only the registration depends on this claim; a component that fails it still counts down on its
// own fields.
void HomeLoading::onCreated() { instance.claimIfFree(this); }

void HomeLoading::onFirstFrame() {
  loading::hideIfSet(tutorial);
  loading::hideIfSet(gameFail);
  loading::hideIfSet(gameWin);
}

void HomeLoading::StartLoading(const std::string& sceneName, float duration) {
  loading::startCountdown(*this, sceneName, duration);
}

void HomeLoading::StartLoadingFor3Seconds(const std::string& sceneName) { StartLoading(sceneName, 3); }

void HomeLoading::onFrame() {
  loading::countdownFrame(*this, [this] {
    // Passed once per component: a second StartLoading counts down again without an ad.
    showAd = true;
    // showAd is already set by now, so a switch that is off uses up the ad point too.
    if (!loading::remoteSwitch(&MyRemoteConfigController::levelLoadingValue)) return;
    Log::info("LevelLoadingADShow");
    loading::requestInterstitial();
    AnalyticsManager::TriggerFirebaseEvent("Level_Loading_Interstitial_Show");
  });
}

RR_REFLECT(HomeLoading) {
  t.field("loadingBarImage", &HomeLoading::loadingBarImage);
  t.field("loadingTime", &HomeLoading::loadingTime);
  t.field("sceneToLoad", &HomeLoading::sceneToLoad);
  t.field("isLoading", &HomeLoading::isLoading);
  t.field("showAd", &HomeLoading::showAd);
  t.field("tutorial", &HomeLoading::tutorial);
  t.field("gameFail", &HomeLoading::gameFail);
  t.field("gameWin", &HomeLoading::gameWin);
  t.staticField("instance", &HomeLoading::instance);
  // Bindings take one argument: the scene, with the 3 s every caller passes.
  t.operation("StartLoading", &HomeLoading::StartLoadingFor3Seconds);
}

}  // namespace rr
