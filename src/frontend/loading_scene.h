#pragma once
// The loader a scene opens with: after `sceneStartDelay` it picks the tutorial (until it
// has been played), a mode-1 arena by the stored level, or `next_Scene`, and loads it
// asynchronously while the slider adds up the load's progress.
#include <memory>
#include <string>

#include "core/async_operation.h"
#include "core/component.h"
#include "core/handle.h"
#include "ui/slider.h"

namespace rr {

class LoadingScene : public Component {
 public:
  float sceneStartDelay = 3;
  bool isGamePlay = false;
  std::string next_Scene;
  Ref<Slider> fillSlider;
  // The running load; a live operation, so it is no scene value.
  std::shared_ptr<AsyncOperation> ref_Loading_Sync;
  bool canLoad = false;

  void startnextScene();

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  bool sliderReported_ = false;
};

}  // namespace rr
