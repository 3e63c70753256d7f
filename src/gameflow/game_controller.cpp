/*
 * Publishes the scene's registry object as it is created and names its slots for reflection.
 */
#include "gameflow/game_controller.h"

#include "scene/reflection.h"

namespace rr {

// GameplayUIHandler looks instance up in its own onCreated, so the registry has to be created
// before it to receive that registration.
void GameController::onCreated() { instance.claim(this); }

RR_REFLECT(GameController) {
  t.staticField("instance", &GameController::instance);
  t.field("ref_AIController", &GameController::ref_AIController);
  t.field("ref_PlayerController", &GameController::ref_PlayerController);
  t.field("ref_LevelManager", &GameController::ref_LevelManager);
  t.field("ref_GameplayUIHandler", &GameController::ref_GameplayUIHandler);
  t.field("ref_healthmanager", &GameController::ref_healthmanager);
  t.field("ref_LevelHandler", &GameController::ref_LevelHandler);
  t.field("ref_TutorialHandler", &GameController::ref_TutorialHandler);
  t.field("Player", &GameController::Player);
  t.field("Enemies", &GameController::Enemies);
}

}  // namespace rr
