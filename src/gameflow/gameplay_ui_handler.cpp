/*
 * Connects the in-game screen to the rest of the game. The handler registers itself with
 * GameController when created, and static or outside code then finds its panels and texts there.
 * Buttons arrive by name in ButtonClicked, which either leaves the scene through home or reload or
 * forwards the press to the registered PlayerController. Pausing and resuming work through the
 * global time scale, so a path that leaves a stopped game has to consider it.
 */
#include "gameflow/gameplay_ui_handler.h"

#include "ads/ads_manager.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/time.h"
#include "frontend/home_loading_with_ad.h"
#include "gameflow/game_controller.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace rr {

namespace {

// An empty reference is skipped silently, so a scene may leave out panels it does not use.
void show(const Ref<Object>& o, bool on) {
  if (Object* obj = o.get()) obj->setActive(on);
}

// The player's button operations by the names the scene's buttons pass.
constexpr std::pair<const char*, void (PlayerController::*)()> kControls[] = {
    {"LeftBtnPressed", &PlayerController::LeftButtonPressed},
    {"RightBtnPressed", &PlayerController::rightButtonPressed},
    {"BendPressed", &PlayerController::bendbuttonpressed},
    {"BendUnpressed", &PlayerController::bendbuttonunpressed},
    {"AttackPressed", &PlayerController::attackbuttonpressed},
    {"LookUp", &PlayerController::lookupbuttonpressed},
    {"Jumper", &PlayerController::jumper},
    {"ThrowBtn", &PlayerController::homebutton},
};

void loadThrough(const std::string& scene) {
  if (HomeLoadingWithAD* loading = HomeLoadingWithAD::instance.get())
    loading->StartLoading(scene, 3);
  else
    Log::error("GameplayUIHandler: no HomeLoadingWithAD in the scene to load \"" + scene + "\"");
}

}  // namespace

// The registry must already have been created at this point. Otherwise the handler stays
// unregistered, and showMode1Kills and the fall zone can't find its texts and panels.
void GameplayUIHandler::onCreated() {
  if (GameController* registry = GameController::instance.get())
    registry->ref_GameplayUIHandler = this;
  else
    Log::error("GameplayUIHandler " + object().path() + ": no GameController in the scene to register with");
}

// The count is stored even when there is no screen to show it on; the result tells whether a text
// was updated.
bool GameplayUIHandler::showMode1Kills(int count) {
  GlobalValues::Mode1KilledEnemy = count;
  GameController* registry = GameController::instance.get();
  GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
  Text* text = ui ? ui->killedEnemyText.get() : nullptr;
  if (text) text->text = std::to_string(count);
  return text != nullptr;
}

void GameplayUIHandler::onFirstFrame() {
  // The enemy counters are set up just for mode selection 1 with the tutorial value at 1;
  // otherwise both texts and the kill count stay untouched.
  if (GlobalValues::ModeSelection() == 1 && GlobalValues::Tutorial() == 1) {
    GameController* registry = GameController::instance.get();
    LevelHandler* level = registry ? registry->ref_LevelHandler.get() : nullptr;
    const int r = Store::active().getInt(keys::CurrentLevel, 0);
    // The level number comes from the store, so it is checked against the records first: with 5 of
    // them, 0 to 4 pass and 5 is logged. The kill count is reset below in either case.
    if (!level || r < 0 || static_cast<size_t>(r) >= level->levels.size())
      Log::error("GameplayUIHandler " + object().path() + ": no registered LevelHandler with a record for level " +
                 std::to_string(r) + " to count its enemies");
    else if (Text* total = totalEnemyText.get())
      total->text = std::to_string(level->levels[static_cast<size_t>(r)].maxEnemies);
    GlobalValues::Mode1KilledEnemy = 0;
    if (Text* killed = killedEnemyText.get()) killed->text = "0";
  }
  // Without a slider nothing can hurt the player; those who would say so.
  if (Slider* health = healthSlider.get()) {
    health->setMaxValue(kMaxHealth);
    health->setValue(kMaxHealth);
  }
}

// The three names that leave the scene are handled first and work without a player. The rest are
// looked up in kControls, and a name found in neither place is ignored.
void GameplayUIHandler::ButtonClicked(const std::string& btnName) {
  if (btnName == "HomeBtn") return home(true);
  if (btnName == "Restart") return reload(true);
  if (btnName == "Next") return reload(false);
  for (const auto& [name, operation] : kControls) {
    // btnName is a std::string, so this compares text and not pointers. "ThrowBtn" leads to the
    // player's homebutton, whereas "HomeBtn" was handled above and goes to the menu.
    if (btnName != name) continue;
    GameController* registry = GameController::instance.get();
    // The player is fetched from the registry at the press, not kept, so a player registered later
    // than this handler is still found.
    if (PlayerController* player = registry ? registry->ref_PlayerController.get() : nullptr)
      (player->*operation)();
    else
      Log::error("GameplayUIHandler: no registered PlayerController for \"" + btnName + "\"");
    return;
  }
}

// restartTime is true for the "HomeBtn" press and false for goHome, which leaves the time scale to
// its caller.
void GameplayUIHandler::home(bool restartTime) {
  if (restartTime) Time::setTimeScale(1);
  AnalyticsManager::TriggerFirebaseEvent("M_" + std::to_string(GlobalValues::ModeSelection() + 1) + "_Home");
  show(loadingPanel, true);
  GlobalValues::homeBtnClicked = true;
  loadThrough("Menu");
}

void GameplayUIHandler::goHome() { home(false); }

// Restart plays the same level again with a new start wave; after a win, Next plays the
// level the win stored. Neither is an analytics event; only Restart earns an ad.
void GameplayUIHandler::reload(bool restart) {
  if (SoundManager* sounds = SoundManager::instance.get()) restart ? sounds->ButtonSound() : sounds->PlayButtonSound();
  // A game over or a pause leaves the scale at 0, and the loading screen counts game time, so time
  // has to run again before loading starts.
  Time::setTimeScale(1);
  show(loadingPanel, true);
  // Set for Restart alone, so that Next is not taken for one.
  if (restart) GlobalValues::restartBtnClicked = true;
  loadThrough(engine().scenes().activeSceneName());
}

// Time stays stopped until a method such as ResumeBtn sets the scale back to 1.
void GameplayUIHandler::PauseBtn() {
  show(PausePanel, true);
  Time::setTimeScale(0);
}

void GameplayUIHandler::ResumeBtn() {
  Time::setTimeScale(1);
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  // Without the remote config controller, or with pauseBtnValue off, resuming just restarts time
  // and closes the panel.
  if (remote && remote->pauseBtnValue) {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
    OnCompleteInterstitialAdPauseBtn();
  }
  show(PausePanel, false);
}

void GameplayUIHandler::NotifyOkBtn() {
  Time::setTimeScale(1);
  show(notifyPanel, false);
}

// The action name is ignored: whatever completed, the scene at build position 1 is loaded.
void GameplayUIHandler::onComplete(const std::string& /*action*/) { engine().scenes().loadScene(1); }

void GameplayUIHandler::OnCompleteInterstitialAdPauseBtn() {
  AnalyticsManager::TriggerFirebaseEvent("ResumeBtn_Interstitial_Ad_Show");
}

// The two variants differ in where they end: wait goes to the scene at build position 1, wait1
// reloads the current one.
Routine GameplayUIHandler::wait() { return countdown(false); }
Routine GameplayUIHandler::wait1() { return countdown(true); }

// Waits in real seconds, so it also counts down while game time is stopped. The text shows 3, 2
// and 1 for a second each, and about three seconds in the ad is asked for, time restarts and the
// scene load begins.
Routine GameplayUIHandler::countdown(bool thisScene) {
  show(panel, true);
  for (const char* second : {"3", "2", "1"}) {
    // The text is fetched again for each number, since it may have gone away during the wait.
    if (Text* t = timer.get()) t->text = second;
    co_await waitRealSeconds(1);
  }
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
  show(panel, false);
  Time::setTimeScale(1);
  show(loadingPanel, true);
  SceneManager& scenes = engine().scenes();
  scenes.loadSceneAsync(thisScene ? scenes.activeSceneIndex() : 1);
}

void reflectGameplayUIHandler(TypeBuilder<GameplayUIHandler>& t) {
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
  t.operation("ButtonClicked", &GameplayUIHandler::ButtonClicked);
  t.operation("PauseBtn", &GameplayUIHandler::PauseBtn);
  t.operation("ResumeBtn", &GameplayUIHandler::ResumeBtn);
  t.operation("NotifyOkBtn", &GameplayUIHandler::NotifyOkBtn);
  t.operation("goHome", &GameplayUIHandler::goHome);
  t.operation("onComplete", &GameplayUIHandler::onComplete);
  t.operation("OnCompleteInterstitialAdPauseBtn", &GameplayUIHandler::OnCompleteInterstitialAdPauseBtn);
  // "wait" and "wait1" are bound to startWait and startWait1, not to the methods of those names,
  // which return a Routine.
  t.operation("wait", &GameplayUIHandler::startWait);
  t.operation("wait1", &GameplayUIHandler::startWait1);
}

}  // namespace rr

using rr::GameplayUIHandler;

// The macro is used outside the namespace and just forwards its builder t to the function above,
// which holds the list of members.
RR_REFLECT(GameplayUIHandler) { rr::reflectGameplayUIHandler(t); }
