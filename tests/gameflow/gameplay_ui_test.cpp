// The in-game screen: control buttons handed to the player by name, pause and resume with
// the pause interstitial's switch on and off, Home, Restart and Next through the loading
// screen with their flags, the notice, the counters it sets up, and the 3-2-1 countdown.
#include <gtest/gtest.h>

#include <functional>

#include "arena_test_support.h"
#include "core/time.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "player/player_controller.h"
#include "scene/reflection.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {
namespace {

using testing::levelObjects;

// Begins with a comma because it is appended to the object list. The floor's top lies at -0.5 +
// 0.5 = 0, the height at which the hero is placed.
constexpr const char* kHero = R"(,
  {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
  {"id": "hero", "prefab": "prefabs/Humanoid.json", "name": "Hero", "position": [0, 0, 6]})";

class GameplayUITest : public testing::ArenaTest {
 protected:
  // The first frame runs before ui_ is taken, so the screen has already done its setup when a test
  // begins. Each call replaces the scene and with it ui_.
  void loadScreen(bool hero = false) {
    load(levelObjects(R"({"ref": "player"})") + R"(, {"id": "enemies", "name": "Enemies"})" + (hero ? kHero : ""));
    frame();
    ui_ = &at<GameplayUIHandler>("Screen");
  }
  float timeScale() { return game_.engine().clock().timeScale; }
  std::string scene() { return game_.engine().scenes().activeSceneName(); }
  bool shown(const std::string& path) { return find(path)->activeSelf(); }

  GameplayUIHandler* ui_ = nullptr;
};

TEST_F(GameplayUITest, ControlButtonsAreHandedToTheRegisteredPlayerByNameAndOtherNamesDoNothing) {
  loadScreen(true);
  run(0.6);  // standing
  PlayerController& p = at<PlayerController>("Hero");
  ASSERT_TRUE(GameController::instance->ref_PlayerController.is(&p));
  struct Case {
    const char* name;
    std::function<bool()> done;
  };
  // The order matters for bending: BendUnpressed checks for false, which would hold from the start
  // had BendPressed not raised the flag just before.
  const Case cases[] = {
      {"LeftBtnPressed", [&] { return p.leftbuttonpressed; }},
      {"RightBtnPressed", [&] { return p.rightbuttonpressed; }},
      {"LookUp", [&] { return p.lookuppressed; }},
      {"BendPressed", [&] { return p.bendpressed; }},
      {"BendUnpressed", [&] { return !p.bendpressed; }},
      {"AttackPressed", [&] { return p.isAttackEnable; }},
      {"Jumper", [&] { return p.jumping; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_->ButtonClicked(c.name);
    EXPECT_TRUE(c.done());
  }
  log_.clear();
  // Names must match exactly: a different first letter, a shortened name, an empty one and a
  // trailing space all fall through without a log line or a load.
  for (const char* unknown : {"leftBtnPressed", "Jump", "", "HomeBtn "}) ui_->ButtonClicked(unknown);
  EXPECT_TRUE(log_.texts().empty()) << ::testing::PrintToString(log_.texts());
  EXPECT_EQ(scene(), "ArenaTest");
  EXPECT_FALSE(shown("Screen/Loading"));
}

TEST_F(GameplayUITest, BeforeItsFirstFrameItFillsTheHealthBarAndOnceTheTutorialIsDoneTheCounters) {
  for (int tutorial : {0, 1}) {
    SCOPED_TRACE(tutorial);
    GlobalValues::Tutorial(tutorial);
    // 7 is a leftover from an earlier run. It must survive while the tutorial is open and be reset
    // to 0 once it is done.
    GlobalValues::Mode1KilledEnemy = 7;
    // The total shown is the level plus one, so 2 gives "3". With the tutorial open both texts
    // keep the scene's "-".
    Store::active().setInt("CurrentLevel", 2);
    loadScreen();
    Slider& health = at<Slider>("Screen/PlayerHealth");
    EXPECT_EQ(health.maxValue(), 100);
    EXPECT_EQ(health.value(), 100);
    EXPECT_EQ(at<Text>("Screen/Total").text, tutorial ? "3" : "-");
    EXPECT_EQ(at<Text>("Screen/Killed").text, tutorial ? "0" : "-");
    EXPECT_EQ(GlobalValues::Mode1KilledEnemy, tutorial ? 0 : 7);
  }
}

TEST_F(GameplayUITest, ResumeAsksForTheInterstitialAndLogsItOnlyWithItsSwitchOn) {
  for (bool on : {true, false}) {
    for (bool filled : {true, false}) {
      SCOPED_TRACE(std::string(on ? "switch on" : "switch off") + (filled ? ", filled" : ", no ad"));
      loadScreen();
      MyRemoteConfigController::Instance->pauseBtnValue = on;
      // The switch decides whether an ad is asked for and logged; availability only decides
      // whether one is shown. With the switch on and no ad, asked is 1, shown is 0 and the event
      // is still logged.
      ads_->available = filled;
      ui_->PauseBtn();
      EXPECT_TRUE(shown("Screen/Pause"));
      EXPECT_EQ(timeScale(), 0);
      // Drops what pausing logged, so that the event can only come from resuming.
      log_.clear();
      ui_->ResumeBtn();
      EXPECT_EQ(timeScale(), 1);
      EXPECT_FALSE(shown("Screen/Pause"));
      EXPECT_EQ(ads_->asked, on ? 1 : 0);
      EXPECT_EQ(ads_->shown, on && filled ? 1 : 0);
      EXPECT_EQ(log_.contains("Firebase Event Triggered : ResumeBtn_Interstitial_Ad_Show"), on);
    }
  }
}

TEST_F(GameplayUITest, HomeWhilePausedSetsTimeGoingAndLoadsTheMenuThroughTheLoadingScreen) {
  loadScreen();
  ui_->PauseBtn();
  ui_->ButtonClicked("HomeBtn");
  EXPECT_EQ(timeScale(), 1);
  EXPECT_TRUE(shown("Screen/Loading"));
  EXPECT_TRUE(GlobalValues::homeBtnClicked);
  EXPECT_TRUE(log_.contains("Firebase Event Triggered : M_2_Home"));
  frame();
  EXPECT_FALSE(shown("Screen/Pause")) << "the loading screen hides the pause panel";
  // The loading screen holds the old scene for a while: still there after about 2.5 s, gone after
  // about 3.1 s.
  run(2.5);
  EXPECT_EQ(scene(), "ArenaTest");
  run(0.6);
  EXPECT_EQ(scene(), "Menu");
}

// Unlike the HomeBtn button, goHome called directly does not touch the time scale, so the pause's
// 0 remains until the notice is confirmed.
TEST_F(GameplayUITest, GoHomeLeavesTimeAsItIsAndNoticeOkSetsItGoing) {
  loadScreen();
  ui_->PauseBtn();
  ui_->goHome();
  EXPECT_EQ(timeScale(), 0);
  EXPECT_TRUE(GlobalValues::homeBtnClicked);
  ui_->NotifyOkBtn();
  EXPECT_EQ(timeScale(), 1);
  EXPECT_FALSE(shown("Screen/Notice"));
}

TEST_F(GameplayUITest, RestartAndNextReloadThisSceneThroughTheLoadingScreenAndOnlyRestartRaisesItsFlag) {
  for (const char* button : {"Restart", "Next"}) {
    SCOPED_TRACE(button);
    loadScreen();
    GlobalValues::restartBtnClicked = false;
    // A reload ends in a scene of the same name, so the name proves nothing. This mark does: only
    // a fresh scene shows "0" in its place.
    at<Text>("Screen/Killed").text = "this run";
    game_.engine().clock().timeScale = 0;  // as on the win or game-over panel
    log_.clear();
    ui_->ButtonClicked(button);
    EXPECT_EQ(timeScale(), 1);
    EXPECT_TRUE(shown("Screen/Loading"));
    EXPECT_EQ(GlobalValues::restartBtnClicked, std::string(button) == "Restart");
    EXPECT_FALSE(log_.contains("Firebase Event Triggered")) << "no analytics event";
    run(3.1);
    EXPECT_EQ(scene(), "ArenaTest");
    EXPECT_EQ(at<Text>("Screen/Killed").text, "0") << "a new run of the scene";
  }
}

TEST_F(GameplayUITest, TheCountdownsCountInRealTimeThenAskForAnAdAndLoadInTheBackground) {
  for (const char* routine : {"wait1", "wait"}) {
    SCOPED_TRACE(routine);
    loadScreen();
    at<Text>("Screen/Killed").text = "this run";
    // With game time stopped, the countdown can advance only if it counts real time.
    game_.engine().clock().timeScale = 0;
    // The routine is started by its name through the type registry, and the call must report that
    // it found one.
    ASSERT_TRUE(TypeRegistry::call(*ui_, routine));
    EXPECT_TRUE(shown("Screen/Countdown"));
    EXPECT_EQ(at<Text>("Screen/Countdown/Text").text, "3");
    // Slightly over a second, so the following checks fall just after each change: "2" at 1.01 s,
    // "1" at 2.01 s and the ad at 3.01 s.
    run(1.01);
    EXPECT_EQ(at<Text>("Screen/Countdown/Text").text, "2");
    run(1);
    EXPECT_EQ(at<Text>("Screen/Countdown/Text").text, "1");
    EXPECT_EQ(ads_->asked, 0);
    run(1);
    EXPECT_EQ(ads_->asked, 1);
    run(0.2);
    if (std::string(routine) == "wait") {
      EXPECT_EQ(scene(), "Menu") << "build index 1";
    } else {
      EXPECT_EQ(scene(), "ArenaTest");
      EXPECT_EQ(at<Text>("Screen/Killed").text, "0");
    }
    // The countdown began with time stopped, so by the end of the load something in its path has
    // set the scale back to 1.
    EXPECT_EQ(timeScale(), 1);
  }
}

// A single frame is enough, with no wait on the loading screen, and the text passed in does not
// choose the scene.
TEST_F(GameplayUITest, OnCompleteLoadsBuildIndexOneAtOnce) {
  loadScreen();
  ui_->onComplete("ignored");
  frame();
  EXPECT_EQ(scene(), "Menu");
}

}  // namespace
}  // namespace rr
