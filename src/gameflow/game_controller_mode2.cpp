#include "gameflow/game_controller_mode2.h"

#include "scene/reflection.h"

using rr::GameControllerMode2;
using rr::LevelManagerMode2;

RR_REFLECT(LevelManagerMode2) {
  t.staticField("instance", &LevelManagerMode2::instance);
  t.field("Enemies", &LevelManagerMode2::Enemies);
  t.field("playerEndPos", &LevelManagerMode2::playerEndPos);
  t.field("WinStarBoxCollider", &LevelManagerMode2::WinStarBoxCollider);
  t.field("winParticle", &LevelManagerMode2::winParticle);
  t.field("fireWork", &LevelManagerMode2::fireWork);
  t.field("winCamera", &LevelManagerMode2::winCamera);
  t.field("warningTriger", &LevelManagerMode2::warningTriger);
  t.field("prop1Positions", &LevelManagerMode2::prop1Positions);
  t.field("prop2Positions", &LevelManagerMode2::prop2Positions);
}

RR_REFLECT(GameControllerMode2) {
  t.staticField("instance", &GameControllerMode2::instance);
  t.staticField("counterSpawning", &GameControllerMode2::counterSpawning);
  t.field("levelNumber", &GameControllerMode2::levelNumber);
  t.field("levelPrefab", &GameControllerMode2::levelPrefab);
  t.field("instantiatedLevel", &GameControllerMode2::instantiatedLevel);
  t.field("levelManagerRefMy", &GameControllerMode2::levelManagerRefMy);
  t.field("enemies", &GameControllerMode2::enemies);
  t.field("playerPositions", &GameControllerMode2::playerPositions);
  t.field("Player", &GameControllerMode2::Player);
  t.field("gameWin", &GameControllerMode2::gameWin);
  t.field("gameFail", &GameControllerMode2::gameFail);
  t.field("loadingPanel", &GameControllerMode2::loadingPanel);
  t.field("totalEnemis", &GameControllerMode2::totalEnemis);
  t.field("killedEnemies", &GameControllerMode2::killedEnemies);
  t.field("killedEnemie", &GameControllerMode2::killedEnemie);
  t.field("winParticle", &GameControllerMode2::winParticle);
  t.field("fireWork", &GameControllerMode2::fireWork);
  t.field("warningPanel", &GameControllerMode2::warningPanel);
  t.field("lastPosSpawn", &GameControllerMode2::lastPosSpawn);
  t.field("fadeInFadeOutPanel", &GameControllerMode2::fadeInFadeOutPanel);
  t.field("messageInfo", &GameControllerMode2::messageInfo);
  t.field("refPlayerNew", &GameControllerMode2::refPlayerNew);
  t.field("gameFailBool", &GameControllerMode2::gameFailBool);
}
