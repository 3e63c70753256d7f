#pragma once
// The 3-second loading screen of the menu and the tutorial: counts down, fills its bar,
// asks for an interstitial at the 1.5 s point (once per component, when the level-loading
// switch is on) and then loads the scene it was given.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"

namespace rr {

class HomeLoading : public Component {
 public:
  // Set by the first component created while none is live.
  static inline Registration<HomeLoading> instance;

  Ref<Image> loadingBarImage;
  float loadingTime = 0;
  std::string sceneToLoad;
  bool isLoading = false;
  bool showAd = false;
  Ref<Object> tutorial;
  Ref<Object> gameFail;
  Ref<Object> gameWin;

  // Callers show the loading panel first; every caller passes 3.
  void StartLoading(const std::string& sceneName, float duration);
  // What a binding calls (one argument): StartLoading(sceneName, 3).
  void StartLoadingFor3Seconds(const std::string& sceneName);

  static void resetProcessValues() { instance.reset(); }

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace rr
