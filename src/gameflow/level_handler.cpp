#include "gameflow/level_handler.h"

#include "ads/ads_manager.h"
#include "core/log.h"
#include "core/random.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr {

namespace {
int savedLevel() { return Store::active().getInt(keys::CurrentLevel, 0); }
}  // namespace

const LevelHandler::Levels* LevelHandler::currentLevel() {
  const int r = savedLevel();
  if (r < 0 || static_cast<size_t>(r) >= levels.size()) {
    Log::error("LevelHandler " + object().path() + ": no level record " + std::to_string(r) + " (levels has " +
               std::to_string(levels.size()) + ")");
    return nullptr;
  }
  return &levels[static_cast<size_t>(r)];
}

void LevelHandler::switchOn(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Enemies.size() || !Enemies[static_cast<size_t>(index)]) {
    Log::error("LevelHandler " + object().path() + ": no enemy " + std::to_string(index) + " in the pool");
    return;
  }
  Enemies[static_cast<size_t>(index)]->setActive(true);
}

// The level start, each time the scene brings the handler in.
void LevelHandler::onEnabled() {
  const Levels* level = currentLevel();
  if (!level) return;
  levelEnemyCounter = Random::shared().range(0, level->maxEnemies);  // 0 when maxEnemies is 0 or 1
  for (int i = 0; i <= levelEnemyCounter; ++i) switchOn(i);
  // Every level starts at the first record's point.
  Object* start = levels.front().playerStartingPos.get();
  if (Object* p = player.get(); p && start)
    p->transform().setPositionAndRotation(start->transform().position(), start->transform().rotation());
  else
    Log::error("LevelHandler " + object().path() + ": player and levels[0].playerStartingPos are needed to place the player");
}

void LevelHandler::onFirstFrame() {
  if (GameController* registry = GameController::instance.get())
    registry->ref_LevelHandler = this;
  else
    Log::error("LevelHandler " + object().path() + ": no GameController in the scene to register with");
}

// The counter on the screen counts the hand's knockouts as they land; an enemy thrown or
// walked into a fall zone goes down without one, and would leave it short of the kills
// that win the level ("0 / 1" over the win panel).
void LevelHandler::showKills() {
  if (GlobalValues::Mode1KilledEnemy < killCounter) GameplayUIHandler::showMode1Kills(killCounter);
}

void LevelHandler::ActiveMoreEnemies() {
  ++killCounter;
  showKills();
  const Levels* level = currentLevel();
  if (!level) return;
  // The next level's count is read after a win, so a late kill (a fall behind the win
  // panel) could equal it and win that one too: a scene run wins once.
  if (killCounter == level->maxEnemies && !won_) {
    won_ = true;
    const int r = savedLevel();
    Store::active().setInt(keys::CurrentLevel, r < kLastLevel ? r + 1 : Random::shared().range(kReplayFrom, kLastLevel + 1));
    const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
    if (remote && remote->levelFinishedValue) {
      if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
      OnCompleteInterstitialLevelWin();
    }
    GameController* registry = GameController::instance.get();
    GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
    // A kill that lands after Home or Restart started the loading screen (an enemy dying
    // behind it) must not stop time: the loading screen counts game time and would never end.
    Object* loading = ui ? ui->loadingPanel.get() : nullptr;
    if (!loading || !loading->activeInHierarchy()) Time::setTimeScale(0);
    if (Object* panel = ui ? ui->gameWinPanel.get() : nullptr)
      panel->setActive(true);
    else
      Log::error("LevelHandler " + object().path() + ": no gameWinPanel on a registered GameplayUIHandler to show the win");
  }
  // The rest of the wave, by the record now saved (after a win, the next level's).
  const Levels* next = currentLevel();
  if (!next) return;
  const int m = next->maxEnemies;
  if (levelEnemyCounter == m) return;
  for (int i = levelEnemyCounter; i < m; ++i) switchOn(i);
  levelEnemyCounter = m;
}

void LevelHandler::OnCompleteInterstitialLevelWin() {
  AnalyticsManager::TriggerFirebaseEvent("Level_Win_Interstitial_Ad_Show");
}

}  // namespace rr

using rr::LevelHandler;

// Both level components have a record called Levels: each is registered under its owner's name.
static void reflectLevels(rr::TypeBuilder<LevelHandler::Levels>& t) {
  t.field("LevelName", &LevelHandler::Levels::LevelName);
  t.field("playerStartingPos", &LevelHandler::Levels::playerStartingPos);
  t.field("maxEnemies", &LevelHandler::Levels::maxEnemies);
}
[[maybe_unused]] static const bool registeredLevels =
    rr::registerType<LevelHandler::Levels>("LevelHandler.Levels", &reflectLevels, true);

RR_REFLECT(LevelHandler) {
  t.field("player", &LevelHandler::player);
  t.field("levels", &LevelHandler::levels);
  t.field("Enemies", &LevelHandler::Enemies);
  t.field("levelEnemyCounter", &LevelHandler::levelEnemyCounter);
  t.field("killCounter", &LevelHandler::killCounter);
  t.field("adspanel", &LevelHandler::adspanel);
  t.operation("ActiveMoreEnemies", &LevelHandler::ActiveMoreEnemies);
  t.operation("OnCompleteInterstitialLevelWin", &LevelHandler::OnCompleteInterstitialLevelWin);
}
