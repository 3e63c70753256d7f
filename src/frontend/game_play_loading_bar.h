#pragma once
// The 5-second bar of the play scenes, shared by its three targets: it starts filling by
// itself, asks once for an interstitial when the slider reaches `adThreshold` (if one is
// ready; no second attempt), and loads its target when full.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "scene/reflection.h"
#include "ui/slider.h"

namespace rr {

class GamePlayLoadingBar : public Component {
 public:
  Ref<Slider> slider;
  float fillDuration = 5;
  float currentFillTime = 0;
  bool isFilling = false;
  std::string SceneName;
  bool adShown = false;
  float adThreshold = 0.5f;

  // No caller in the game: the bar starts by itself.
  void StartLoading() { isFilling = true; }

 protected:
  void onFirstFrame() override { isFilling = true; }
  void onFrame() override;
  // The synchronous load of this bar's target.
  virtual void loadTarget() = 0;
  // The active scene again, by its build position.
  void reloadActiveScene();

 private:
  bool sliderReported_ = false;
};

// Every bar's fields and operation, in their order, for each target's table.
template <class Bar>
void reflectGamePlayLoadingBar(TypeBuilder<Bar>& t) {
  using B = GamePlayLoadingBar;
  t.template field<Ref<Slider>>("slider", &B::slider);
  t.template field<float>("fillDuration", &B::fillDuration);
  t.template field<float>("currentFillTime", &B::currentFillTime);
  t.template field<bool>("isFilling", &B::isFilling);
  t.template field<std::string>("SceneName", &B::SceneName);
  t.template field<bool>("adShown", &B::adShown);
  t.template field<float>("adThreshold", &B::adThreshold);
  t.operation("StartLoading", static_cast<void (Bar::*)()>(&B::StartLoading));
}

}  // namespace rr
