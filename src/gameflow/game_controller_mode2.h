#pragma once
// GameControllerMode2: runs the mode-2 scene "Game" (the level course). Before its first
// frame it builds the level stored in "LevelNumber" from the resource "levels/" + number,
// places the player at that level's start point and aims the level's enemies at it. It
// holds the kill count that the player's hits raise and the respawn point the checkpoints
// move, and performs the win and the failure with their sounds, panels, ads and events.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "core/routine.h"
#include "gameflow/level_manager_mode2.h"
#include "player/player_controller_new_mode.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"
#include "ui/text.h"

namespace rr {

class GameControllerMode2 : public Component {
 public:
  static inline Registration<GameControllerMode2> instance;
  // Falls into the bottom area since the last reset, for the whole run. Each level start
  // resets it too, so a Restart or a level chosen again is a fresh attempt with all its
  // revives (a count carried over from an abandoned attempt would fail it on its first fall).
  static inline int counterSpawning = 0;

  int levelNumber = 0;
  AssetRef<Prefab> levelPrefab;
  Ref<Object> instantiatedLevel;
  Ref<LevelManagerMode2> levelManagerRefMy;
  std::vector<Ref<Object>> enemies;
  std::vector<Ref<Object>> playerPositions;  // start point per level number
  Ref<Object> Player;
  Ref<Object> gameWin;  // its first child is the final win content
  Ref<Object> gameFail;
  Ref<Object> loadingPanel;
  Ref<Text> totalEnemis;
  Ref<Text> killedEnemies;
  int killedEnemie = 0;  // enemies killed in this level run
  Ref<Object> winParticle;
  Ref<Object> fireWork;
  Ref<Object> warningPanel;
  Vec3 lastPosSpawn{};
  Ref<Object> fadeInFadeOutPanel;
  Ref<Object> messageInfo;
  Ref<PlayerControllerNewMode> refPlayerNew;
  bool gameFailBool = false;

  // Called by the finish trigger once it has stored the progress.
  void GameWin();
  // Called on the fourth fall and by a mountain obstacle.
  void GameFail();
  Routine DelayInWin();
  void OnCompleteInterstitialLevelComplete();

  // Panel buttons.
  void Next();
  void Home();
  void Restart();
  void WarningOKbtn();
  // The control buttons: "Jumper", "LeftBtnPressed", "RightBtnPressed".
  void ButtonClicked(const std::string& btnName);

  // Seconds between the win and the final win content.
  static constexpr double kWinDelay = 4;

  static void resetProcessValues() {
    instance.reset();
    counterSpawning = 0;
  }

 protected:
  void onCreated() override;
  void onFirstFrame() override;

 private:
  void startLevel();
  // "M_" + (ModeSelection + 1): the analytics names count modes from 1.
  static std::string modePrefix();
  void startLoading(const std::string& scene);
};

}  // namespace rr
