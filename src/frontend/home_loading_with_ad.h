#pragma once
// The 3-second loading screen out of play (Home, Restart, Next): the same countdown and
// bar as HomeLoading, with the ad decided by the Home and Restart flags and their switches.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "ui/image.h"

namespace rr {

class HomeLoadingWithAD : public Component {
 public:
  // Set by the first component created while none is live.
  static inline Registration<HomeLoadingWithAD> instance;

  Ref<Image> loadingBarImage;
  float loadingTime = 0;
  std::string sceneToLoad;
  bool isLoading = false;
  bool showAd = false;
  Ref<Object> gamePause;
  Ref<Object> gameFail;
  Ref<Object> gameWin;

  void StartLoading(const std::string& sceneName, float duration);
  // What a binding calls (one argument): StartLoading(sceneName, 3).
  void StartLoadingFor3Seconds(const std::string& sceneName);

  static void resetProcessValues() { instance.reset(); }

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onFrame() override;

 private:
  // The ad point: the Home and Restart flags against their switches.
  void DecideAd();
};

}  // namespace rr
