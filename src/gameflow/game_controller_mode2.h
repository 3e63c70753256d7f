#pragma once
// GameControllerMode2: runs the mode-2 scene "Game" (the level course). It holds the kill
// count that the player's punches raise; building the level, the win and the failure
// come with the mode-2 level flow. LevelManagerMode2 is the manager on each level object.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "physics/box_collider.h"
#include "player/player_controller_new_mode.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"
#include "ui/text.h"

namespace rr {

class LevelManagerMode2 : public Component {
 public:
  static inline Registration<LevelManagerMode2> instance;

  std::vector<Ref<Object>> Enemies;  // the win needs as many kills as entries
  Ref<Object> playerEndPos;
  Ref<BoxCollider> WinStarBoxCollider;
  Ref<Object> winParticle;
  Ref<Object> fireWork;
  Ref<Object> winCamera;
  Ref<Object> warningTriger;  // may be empty
  std::vector<Ref<Object>> prop1Positions;
  std::vector<Ref<Object>> prop2Positions;
};

class GameControllerMode2 : public Component {
 public:
  static inline Registration<GameControllerMode2> instance;
  static inline int counterSpawning = 0;  // falls since the last reset, for the whole run

  int levelNumber = 0;
  AssetRef<Prefab> levelPrefab;
  Ref<Object> instantiatedLevel;
  Ref<LevelManagerMode2> levelManagerRefMy;
  std::vector<Ref<Object>> enemies;
  std::vector<Ref<Object>> playerPositions;  // start point per level number
  Ref<Object> Player;
  Ref<Object> gameWin;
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
};

}  // namespace rr
