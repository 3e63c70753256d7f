/*
 * Runs a loading countdown whose ad point looks at why the player is leaving. The countdown is
 * left to the shared helpers, which call DecideAd through the lambda in onFrame. DecideAd reads
 * two global click flags, set outside this class, and pairs each with its own remote switch. A
 * flag that leads to an ad request is cleared, so one click is not counted again on a later
 * loading screen.
 */
#include "frontend/home_loading_with_ad.h"

#include "core/log.h"
#include "core/object.h"
#include "frontend/loading_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr {

void HomeLoadingWithAD::onCreated() { instance.claimIfFree(this); }

void HomeLoadingWithAD::onFirstFrame() {
  loading::hideIfSet(gamePause);
  loading::hideIfSet(gameFail);
  loading::hideIfSet(gameWin);
}

void HomeLoadingWithAD::StartLoading(const std::string& sceneName, float duration) {
  loading::startCountdown(*this, sceneName, duration);
}

void HomeLoadingWithAD::StartLoadingFor3Seconds(const std::string& sceneName) { StartLoading(sceneName, 3); }

void HomeLoadingWithAD::onFrame() { loading::countdownFrame(*this, [this] { DecideAd(); }); }

void HomeLoadingWithAD::DecideAd() {
  // A flag is used up only where its switch is on; with the switch off it waits for a
  // later transition whose switch is on.
  if (loading::remoteSwitch(&MyRemoteConfigController::homeBtnValue)) {
    Log::info("HomeRemoteValueTrue");
    // Example: with the switch on and the flag false, as when neither button led here, only the
    // first log line is written and no ad is asked for.
    if (GlobalValues::homeBtnClicked) {
      Log::info("HomeBoolTrue");
      GlobalValues::homeBtnClicked = false;
      loading::requestInterstitial();
      AnalyticsManager::TriggerFirebaseEvent("HomeBtn_Interstitial_Show");
    }
  }
  // Tested independently of the Home pair, so what happened above neither blocks nor clears the
  // Restart flag.
  if (loading::remoteSwitch(&MyRemoteConfigController::restartBtnValue) && GlobalValues::restartBtnClicked) {
    GlobalValues::restartBtnClicked = false;
    loading::requestInterstitial();
    AnalyticsManager::TriggerFirebaseEvent("RestartBtn_Interstitial_Show");
  }
  // Set on every path, whether or not an ad was requested, to mark the ad point as passed.
  showAd = true;
}

RR_REFLECT(HomeLoadingWithAD) {
  t.field("loadingBarImage", &HomeLoadingWithAD::loadingBarImage);
  t.field("loadingTime", &HomeLoadingWithAD::loadingTime);
  t.field("sceneToLoad", &HomeLoadingWithAD::sceneToLoad);
  t.field("isLoading", &HomeLoadingWithAD::isLoading);
  t.field("showAd", &HomeLoadingWithAD::showAd);
  t.field("gamePause", &HomeLoadingWithAD::gamePause);
  t.field("gameFail", &HomeLoadingWithAD::gameFail);
  t.field("gameWin", &HomeLoadingWithAD::gameWin);
  t.staticField("instance", &HomeLoadingWithAD::instance);
  // Bindings take one argument: the scene, with the 3 s every caller passes.
  t.operation("StartLoading", &HomeLoadingWithAD::StartLoadingFor3Seconds);
}

}  // namespace rr
