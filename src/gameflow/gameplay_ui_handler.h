#pragma once
// GameplayUIHandler: the mode-1 in-game screen (control buttons, health bar, enemy
// counters, panels). The player changes the hand buttons' pictures and the enemy counter
// text here; the button routing and panel sequences come with the in-game screen.
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "scene/asset_ref.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

class GameplayUIHandler : public Component {
 public:
  Ref<Object> gameOverPanel;
  Ref<Object> gameWinPanel;
  Ref<Slider> healthSlider;  // the player's health
  Ref<Object> loadingPanel;
  Ref<Button> GrabLeft;
  Ref<Button> GrabRight;
  std::vector<std::string> images;  // sprites: [0] the left hand button's, [1] the right one's
  Ref<Object> PausePanel;
  Ref<Text> totalEnemyText;
  Ref<Text> killedEnemyText;
  Ref<Object> notifyPanel;
  Ref<Text> timer;
  Ref<Object> panel;
  bool isAIGrabbed = false;
  AssetRef<AudioClip> jumpClip;
  Ref<Object> loadingScreenNext;
  Ref<Object> loadingRestart;
  Ref<Text> totalEnemies;
};

}  // namespace rr
