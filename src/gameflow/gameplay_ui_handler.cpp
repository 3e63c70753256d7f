#include "gameflow/gameplay_ui_handler.h"

#include "scene/reflection.h"

using rr::GameplayUIHandler;

RR_REFLECT(GameplayUIHandler) {
  t.field("gameOverPanel", &GameplayUIHandler::gameOverPanel);
  t.field("gameWinPanel", &GameplayUIHandler::gameWinPanel);
  t.field("healthSlider", &GameplayUIHandler::healthSlider);
  t.field("loadingPanel", &GameplayUIHandler::loadingPanel);
  t.field("GrabLeft", &GameplayUIHandler::GrabLeft);
  t.field("GrabRight", &GameplayUIHandler::GrabRight);
  t.field("images", &GameplayUIHandler::images);
  t.field("PausePanel", &GameplayUIHandler::PausePanel);
  t.field("totalEnemyText", &GameplayUIHandler::totalEnemyText);
  t.field("killedEnemyText", &GameplayUIHandler::killedEnemyText);
  t.field("notifyPanel", &GameplayUIHandler::notifyPanel);
  t.field("timer", &GameplayUIHandler::timer);
  t.field("panel", &GameplayUIHandler::panel);
  t.field("isAIGrabbed", &GameplayUIHandler::isAIGrabbed);
  t.field("jumpClip", &GameplayUIHandler::jumpClip);
  t.field("loadingScreenNext", &GameplayUIHandler::loadingScreenNext);
  t.field("loadingRestart", &GameplayUIHandler::loadingRestart);
  t.field("totalEnemies", &GameplayUIHandler::totalEnemies);
}
