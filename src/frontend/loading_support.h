#pragma once
// Pieces the loading screens share: the remote switches and interstitial requests they
// make (a scene opened without the start scene has neither service: the switch reads off
// and no ad is asked for), and the 3-second countdown of both home loaders.
#include <string>

#include "core/component.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "ui/image.h"

namespace rr {

class MyRemoteConfigController;

namespace loading {

// A switch of the registered MyRemoteConfigController; off when none is registered.
bool remoteSwitch(bool MyRemoteConfigController::*value);
// Asks the registered ads manager for an interstitial, without callbacks.
void requestInterstitial();
// The registered ads manager has an interstitial ready.
bool interstitialAvailable();

// A scene reference the component cannot work without, said once per component.
void reportMissing(const Component& c, const char* field, bool& reported);

// The home loaders' bar fills over 3 s whatever duration they were given, so a longer
// countdown starts below empty.
inline constexpr float kBarSeconds = 3;
// The ad point: this many seconds before the countdown ends.
inline constexpr float kAdPointSeconds = 1.5f;

template <class Loader>
void startCountdown(Loader& l, const std::string& sceneName, float duration) {
  l.sceneToLoad = sceneName;
  l.loadingTime = duration;
  l.isLoading = true;
  if (Image* bar = l.loadingBarImage.get()) bar->setFillAmount(0);
}

// One frame of the countdown. `adPoint` runs once per component (it sets `showAd`).
template <class Loader, class AdPoint>
void countdownFrame(Loader& l, AdPoint&& adPoint) {
  if (!l.isLoading) return;
  l.loadingTime -= Time::deltaTime();
  if (Image* bar = l.loadingBarImage.get()) bar->setFillAmount(1 - l.loadingTime / kBarSeconds);
  if (!l.showAd && l.loadingTime <= kAdPointSeconds) adPoint();
  if (l.loadingTime <= 0) {
    l.isLoading = false;
    l.engine().scenes().loadScene(l.sceneToLoad);
  }
}

// Hides a panel that the scene may leave unset.
inline void hideIfSet(const Ref<Object>& o) {
  if (Object* p = o.get()) p->setActive(false);
}

}  // namespace loading
}  // namespace rr
