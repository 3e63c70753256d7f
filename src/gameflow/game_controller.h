#pragma once
// The gameplay scenes' registry: one slot per central component, so that the player, the
// in-game UI, the level logic, the tutorial and the enemies reach each other through one
// static entry point instead of searching the scene. It has no behaviour of its own.
#include "core/component.h"
#include "gameflow/ai_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/healthmanager.h"
#include "gameflow/level_handler.h"
#include "gameflow/level_manager.h"
#include "gameflow/tutorial_handler.h"
#include "player/player_controller.h"

namespace rr {

class GameController : public Component {
 public:
  // The current scene's registry: the last controller created, with no duplicate check.
  static inline Registration<GameController> instance;

  // Filled by the components themselves (when created or before their first frame).
  Ref<AIController> ref_AIController;  // the enemy that registered last
  Ref<PlayerController> ref_PlayerController;
  Ref<LevelManager> ref_LevelManager;
  Ref<GameplayUIHandler> ref_GameplayUIHandler;
  Ref<healthmanager> ref_healthmanager;
  Ref<LevelHandler> ref_LevelHandler;
  Ref<TutorialHandler> ref_TutorialHandler;

  // Scene data: switched off on game over.
  Ref<Object> Player;
  Ref<Object> Enemies;

 protected:
  void onCreated() override;
};

}  // namespace rr
