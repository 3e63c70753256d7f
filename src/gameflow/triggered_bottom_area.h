#pragma once
// TriggeredBottomArea: the bottomless drop of a course level. Falls one to three bring
// the mode-2 player back at the last checkpoint behind a short fade; the fourth fails the
// level. The count is GameControllerMode2::counterSpawning.
#include <string>

#include "core/component.h"

namespace rr {

class TriggeredBottomArea : public Component {
 public:
  void onTriggerEnter(Collider& other) override;

  void FadePanelOff();
  void OnCompleteInterstitialRevive(const std::string& callBack);
  void OnCompleteInterstitialLevelFail();

  static constexpr int kFallsToFail = 4;
  static constexpr double kFadeSeconds = 0.5;
};

}  // namespace rr
