/*
 * Waits out a delay, picks one scene and moves a slider while that scene loads. The first frame
 * schedules startnextScene, which stores the running operation and raises canLoad; the per-frame
 * update does nothing until both are there.
 */
#include "frontend/loading_scene.h"

#include "core/engine.h"
#include "core/time.h"
#include "frontend/loading_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "store/store.h"

namespace rr {

void LoadingScene::onFirstFrame() {
  // The screen counts game time: a scene left from a paused panel must not stay frozen.
  Time::setTimeScale(1);
  // The call goes by name, so this string has to match the operation registered at the end.
  invoke("startnextScene", sceneStartDelay);
}

void LoadingScene::startnextScene() {
  Store& store = Store::active();
  std::string choice;
  // A missing value counts as "true", so a fresh store leads to the tutorial whatever isGamePlay
  // says.
  if (store.getString(keys::TutorialPlay, "true") == "true") {
    AnalyticsManager::TriggerFirebaseEvent("Tutorial Started");
    choice = "Tutorial";
  } else if (isGamePlay) {
    const int c = store.getInt(keys::CurrentLevel, 0);
    // A stored 3 reports level 4 and loads Gameplay2. The sum is made in long long, so the largest
    // int does not overflow.
    AnalyticsManager::TriggerFirebaseEvent("Level Start " + std::to_string(static_cast<long long>(c) + 1));
    choice = c % 2 != 0 ? "Gameplay2" : "Gameplay1";
  } else {
    choice = next_Scene;
  }
  ref_Loading_Sync = engine().scenes().loadSceneAsync(choice);
  canLoad = true;
}

void LoadingScene::onFrame() {
  // canLoad is also a scene field and may be set before a load exists, hence the second test.
  if (!canLoad || !ref_Loading_Sync) return;
  Slider* slider = fillSlider.get();
  if (!slider) {
    loading::reportMissing(*this, "fillSlider", sliderReported_);
    return;
  }
  // A running sum, not the progress itself: the slider's maximum caps it.
  slider->setValue(slider->value() + ref_Loading_Sync->progress());
}

RR_REFLECT(LoadingScene) {
  t.field("sceneStartDelay", &LoadingScene::sceneStartDelay);
  t.field("isGamePlay", &LoadingScene::isGamePlay);
  t.field("next_Scene", &LoadingScene::next_Scene);
  t.field("fillSlider", &LoadingScene::fillSlider);
  t.field("canLoad", &LoadingScene::canLoad);
  t.operation("startnextScene", &LoadingScene::startnextScene);
}

}  // namespace rr
