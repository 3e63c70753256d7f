#pragma once
// GameplayUIHandler: the in-game screen of the mode-1 scenes and the tutorial (mode 2's
// "Game" carries one too, for its health bar and game-over panel). Control buttons pass a
// name to ButtonClicked, which hands the press to the registered player; the panel
// buttons pause and resume, and Home, Restart and Next set time going again, raise the
// loading screen's ad flags and leave through HomeLoadingWithAD. Enemies lower its health
// slider; the level shows its win panel, enemies and fall zones its game-over panel.
#include <string>
#include <vector>

#include "audio/audio_clip.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "core/routine.h"
#include "scene/asset_ref.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

template <class T>
class TypeBuilder;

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

  static constexpr float kMaxHealth = 100;

  // The arena's kill counter: GlobalValues::Mode1KilledEnemy := `count`, shown on the
  // registered screen's killedEnemyText; false when no registered screen has that text.
  static bool showMode1Kills(int count);

  // A control or panel button by name; a name it does not know does nothing.
  void ButtonClicked(const std::string& btnName);
  void PauseBtn();
  void ResumeBtn();
  void NotifyOkBtn();
  void goHome();  // Home without setting time going: for buttons used while it runs
  void onComplete(const std::string& action);  // loads build index 1 at once
  void OnCompleteInterstitialAdPauseBtn();
  // 3-2-1 in real time, an interstitial, then a background load of build index 1 (wait)
  // or of this scene again (wait1).
  Routine wait();
  Routine wait1();

 protected:
  void onCreated() override;
  void onFirstFrame() override;

 private:
  void home(bool restartTime);
  void reload(bool restart);
  Routine countdown(bool thisScene);
  void startWait() { startRoutine(wait()); }
  void startWait1() { startRoutine(wait1()); }
  friend void reflectGameplayUIHandler(TypeBuilder<GameplayUIHandler>& t);
};

}  // namespace rr
