/*
 * Sets up one attempt at a mode-2 level and carries out its ending. startLevel reads the stored
 * level number, instantiates the level, places the player and copies the enemies and effects out
 * of the level's LevelManagerMode2; the win sequence later works on those copies. Next, Home and
 * Restart don't touch the running level: they raise the loading panel and hand a scene name to
 * HomeLoadingWithAD, and a reloaded scene goes through startLevel again.
 */
#include "gameflow/game_controller_mode2.h"

#include "ads/ads_manager.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "frontend/home_loading_with_ad.h"
#include "gameflow/ad_points.h"
#include "gameflow/ai_controller.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "scene/instantiate.h"
#include "scene/reflection.h"
#include "scene/resources.h"
#include "services/analytics_manager.h"
#include "store/store.h"

namespace rr {

namespace {

// This lookup and player() below log a missing component and still return null, so callers test
// the result before using it.
SoundManager* sounds() {
  SoundManager* s = SoundManager::instance.get();
  if (!s) Log::error("GameControllerMode2: no SoundManager in this scene");
  return s;
}

PlayerControllerNewMode* player() {
  PlayerControllerNewMode* p = PlayerControllerNewMode::instance.get();
  if (!p) Log::error("GameControllerMode2: no PlayerControllerNewMode in this scene");
  return p;
}

}  // namespace

// A scene left with time stopped, as after a game over, would otherwise start frozen. claimIfFree
// leaves an instance that is already registered in place, unlike the claim in GameController.
void GameControllerMode2::onCreated() {
  Time::setTimeScale(1);
  instance.claimIfFree(this);
}

void GameControllerMode2::onFirstFrame() { startLevel(); }

// A ModeSelection of 1 gives "M_2".
std::string GameControllerMode2::modePrefix() { return "M_" + std::to_string(GlobalValues::ModeSelection() + 1); }

// The order matters: the level number selects the prefab and the start point, and the instantiated
// level supplies the manager from which the enemies are taken. A missing prefab or start point is
// logged and setup goes on; a missing manager ends it early.
void GameControllerMode2::startLevel() {
  counterSpawning = 0;  // a fresh attempt: see the field
  levelNumber = Store::active().getInt(keys::LevelNumber, 0);
  Log::info("LevelNumber_" + std::to_string(levelNumber));

  const std::string path = "levels/" + std::to_string(levelNumber);
  levelPrefab = Resources::loadPrefab(path);
  // The local shared_ptr keeps the prefab alive while it is being instantiated.
  if (std::shared_ptr<Prefab> prefab = levelPrefab.get())
    instantiatedLevel = instantiate(*prefab);
  else
    Log::error("GameControllerMode2: there is no level object at \"" + path + "\"");

  // Levels are stored from 0 and reported from 1, so level 0 in mode 1 is sent as "M_2_L1_Start".
  AnalyticsManager::TriggerFirebaseEvent(modePrefix() + "_L" + std::to_string(levelNumber + 1) + "_Start");

  Object* playerObject = Player.get();
  // A negative number is ruled out before the cast to size_t, which would turn it into a huge one.
  // With 10 start points, levels 0 to 9 pass and 10 gives null.
  Object* start = levelNumber >= 0 && static_cast<size_t>(levelNumber) < playerPositions.size()
                      ? playerPositions[static_cast<size_t>(levelNumber)].get()
                      : nullptr;
  if (playerObject && start) {
    playerObject->transform().setPositionAndRotation(start->transform().position(), start->transform().rotation());
    lastPosSpawn = start->transform().position();
  } else {
    if (!start) Log::error("GameControllerMode2: playerPositions has no start point for level " + std::to_string(levelNumber));
    // With no start point the player stays where the scene put it, and that place becomes the
    // respawn point.
    if (playerObject) lastPosSpawn = playerObject->transform().position();
  }

  // Without a level object and its manager there is nothing more to set up.
  Object* level = instantiatedLevel.get();
  levelManagerRefMy = level ? level->getComponent<LevelManagerMode2>() : nullptr;
  LevelManagerMode2* manager = levelManagerRefMy.get();
  // On this early return the player is already placed and the start event already sent, but
  // enemies, the effects and the counter text keep their former values.
  if (!manager) {
    if (level) Log::error("GameControllerMode2: the level object " + level->name() + " has no LevelManagerMode2");
    return;
  }
  enemies = manager->Enemies;
  winParticle = manager->winParticle;
  fireWork = manager->fireWork;
  if (Text* total = totalEnemis.get()) total->text = std::to_string(enemies.size());

  // Enemies chase the body part under the player's first child.
  Object* chased = nullptr;
  // Needs a first child with at least two children of its own, and takes the second of them.
  // Reordering the player's hierarchy changes what the enemies chase.
  if (playerObject && !playerObject->children().empty() && playerObject->children()[0]->children().size() > 1)
    chased = playerObject->children()[0]->children()[1];
  for (const Ref<Object>& e : enemies) {
    Object* enemy = e.get();
    AIController* ai = enemy ? enemy->getComponent<AIController>() : nullptr;
    // Entries that are empty or have no AIController are skipped, yet they still count in the
    // total shown above.
    if (!ai) continue;
    ai->target = chased;
    if (!chased) Log::error("GameControllerMode2: the player has no body part for the enemies to chase");
  }

  // A stored value of 1 for this level switches its warning object off; with nothing stored the
  // default 0 leaves it as it is.
  if (Object* warning = manager->warningTriger.get())
    if (Store::active().getInt(GlobalValues::levelKey(keys::trigger, levelNumber), 0) == 1) warning->setActive(false);

  // The connection check is skipped on level 0 and starts with the second level.
  if (levelNumber >= 1)
    if (AdsManager* ads = AdsManager::Instance.get()) ads->CheckInternetConnectionStatus();
}

// The level-finished ad, if due, is asked for before the win sound and the win panel. What the
// player sees of the win itself is left to the DelayInWin routine.
void GameControllerMode2::GameWin() {
  if (ad_points::levelFinished()) {
    ad_points::showInterstitial();
    OnCompleteInterstitialLevelComplete();
  }
  if (SoundManager* s = sounds()) s->GameWin();
  AnalyticsManager::TriggerFirebaseEvent(modePrefix() + "_L_" + std::to_string(levelNumber + 1) + "_Win");
  counterSpawning = 0;
  // levelNumber was read in startLevel, so this marks the level just played, although the finish
  // trigger has stored the progress by now.
  Store::active().setInt(GlobalValues::levelKey(keys::LevelUnlock, levelNumber), 1);
  startRoutine(DelayInWin());
}

// Runs in two stages: the win panel, fireworks, sounds and win camera come first while the player
// stays visible, and kWinDelay seconds later the player is switched off and the panel's first
// child appears.
Routine GameControllerMode2::DelayInWin() {
  setActive(gameWin, true);
  setActive(winParticle, false);
  setActive(fireWork, true);
  if (SoundManager* s = sounds()) {
    s->ConfettiSoundPlay();
    s->StarSoundPlay();
  }
  for (const Ref<Object>& e : enemies) setActive(e, false);
  if (LevelManagerMode2* manager = levelManagerRefMy.get()) setActive(manager->winCamera, true);
  co_await waitSeconds(kWinDelay);
  setActive(Player, false);
  // The panel may have been destroyed or have no children by the time the wait ends, so both are
  // tested after it.
  if (Object* win = gameWin.get(); win && !win->children().empty()) win->children()[0]->setActive(true);
}

void GameControllerMode2::OnCompleteInterstitialLevelComplete() {
  AnalyticsManager::TriggerFirebaseEvent("Level_Win_Interstitial_Ad_Show");
}

// Unlike GameWin, this starts no routine and asks for no ad; the player and the enemies are not
// switched off here.
void GameControllerMode2::GameFail() {
  if (SoundManager* s = sounds()) s->GameFail();
  AnalyticsManager::TriggerFirebaseEvent(modePrefix() + "_L_" + std::to_string(levelNumber + 1) + "_Fail");
  setActive(gameFail, true);
}

void GameControllerMode2::startLoading(const std::string& scene) {
  if (HomeLoadingWithAD* loader = HomeLoadingWithAD::instance.get())
    loader->StartLoading(scene, 3);
  else
    Log::error("GameControllerMode2: no HomeLoadingWithAD in this scene to load \"" + scene + "\"");
}

// Reloading the active scene is enough to advance: startLevel reads "LevelNumber" again, and the
// finish trigger stored the progress before the win.
void GameControllerMode2::Next() {
  Time::setTimeScale(1);
  if (SoundManager* s = sounds()) {
    s->PlayButtonSound();
    s->GameWinSoundStop();
  }
  setActive(loadingPanel, true);
  startLoading(engine().scenes().activeSceneName());
}

void GameControllerMode2::Home() {
  AnalyticsManager::TriggerFirebaseEvent(modePrefix() + "_Home");
  // The loading screen counts game time, so the scale has to be back at 1 for it to finish.
  Time::setTimeScale(1);
  if (SoundManager* s = sounds()) {
    s->GameWinSoundStop();
    s->GameFailSoundStop();
  }
  setActive(loadingPanel, true);
  GlobalValues::homeBtnClicked = true;
  startLoading("Menu");
}

// counterSpawning needs no reset here, because startLevel clears it in the reloaded scene.
void GameControllerMode2::Restart() {
  AnalyticsManager::TriggerFirebaseEvent("M2_L_" + std::to_string(levelNumber + 1) + "_Restart");
  Time::setTimeScale(1);
  setActive(loadingPanel, true);
  GlobalValues::Mode1KilledEnemy = 0;
  GlobalValues::restartBtnClicked = true;
  startLoading(engine().scenes().activeSceneName());
}

void GameControllerMode2::WarningOKbtn() {
  Time::setTimeScale(1);
  setActive(warningPanel, false);
}

// The names must match exactly, case included; an unknown one does nothing. The jump plays no
// button sound from here, while the two grab buttons do.
void GameControllerMode2::ButtonClicked(const std::string& btnName) {
  if (btnName == "Jumper") {
    if (PlayerControllerNewMode* p = player()) p->PlayerJumping();
  } else if (btnName == "LeftBtnPressed") {
    if (SoundManager* s = sounds()) s->ButtonSound();
    if (PlayerControllerNewMode* p = player()) p->LeftButtonPressed();
  } else if (btnName == "RightBtnPressed") {
    if (SoundManager* s = sounds()) s->ButtonSound();
    if (PlayerControllerNewMode* p = player()) p->rightButtonPressed();
  }
}

// The strings are the names by which the fields and operations are found from outside, so renaming
// a member in C++ must leave its string as it is, odd spellings such as "totalEnemis" included.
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
  t.operation("GameWin", &GameControllerMode2::GameWin);
  t.operation("GameFail", &GameControllerMode2::GameFail);
  t.operation("OnCompleteInterstitialLevelComplete", &GameControllerMode2::OnCompleteInterstitialLevelComplete);
  t.operation("Next", &GameControllerMode2::Next);
  t.operation("Home", &GameControllerMode2::Home);
  t.operation("Restart", &GameControllerMode2::Restart);
  t.operation("WarningOKbtn", &GameControllerMode2::WarningOKbtn);
  t.operation("ButtonClicked", &GameControllerMode2::ButtonClicked);
}

}  // namespace rr
