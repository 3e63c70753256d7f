/*
 * Exercises the menu from the outside: tests call the handlers behind its buttons, then read back
 * panels, ads, analytics events and sounds. Flows that wait are stepped with run(), so a check
 * just before and one just after a due time pin that time down. The log and the ad probe keep
 * collecting through a test, so loops that compare whole lists clear them before acting. Stored
 * values and remote switches decide which path a press takes, and must be set before the call.
 */
#include "frontend/menu_handler.h"

#include <gtest/gtest.h>

#include <functional>

#include "menu_fixture.h"
#include "scene/reflection.h"

namespace rr::menu_test {
namespace {

using Events = std::vector<std::string>;
using Ads = std::vector<std::string>;

// The menu scene is already open when a test body starts; bodies open it again where they need
// fresh panels.
class MenuHandlerTest : public MenuFixture {
 public:
  void SetUp() override {
    MenuFixture::SetUp();
    openMenu();
  }
  // Goes through the static instance on every call, so a test that reopens the menu does not keep
  // a reference to the screen of the old scene.
  HomeLoading& loading() { return *HomeLoading::instance; }
};

TEST_F(MenuHandlerTest, PlayWaitsFourSecondsUnderTheOverlayWithTheAdHalfWayThenOpensTheModePanel) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    // The first pass ends on the mode panel, so the second needs the menu opened again to start
    // from the main one.
    openMenu();
    log.clear();
    probe->shown.clear();
    switches().playBtnValue = on;
    menu->OnButtonClicked("Play");
    EXPECT_EQ(sounding(), (Events{"play_click.json"}));
    EXPECT_TRUE(shown("Canvas/Overlay/Panel"));
    EXPECT_TRUE(LoadingAdPanels::Instance->isFilling);
    EXPECT_FALSE(shown("Canvas/Overlay/Panel/Saving"));
    EXPECT_TRUE(shown("Canvas/Overlay/Panel/Starting"));
    EXPECT_FALSE(shown("Canvas/Overlay/Panel/Leaving"));
    // The checks stand at 1.9, 2.1, 3.9 and 4.1 seconds after the press, a tenth of a second
    // either side of the ad at 2 and the panel change at 4.
    run(1.9);
    EXPECT_TRUE(probe->shown.empty());
    run(0.2);
    EXPECT_EQ(probe->shown, on ? Ads{"interstitial"} : Ads{});
    // Play_Btn_Clicked must still be absent here: despite its name it is logged with the panel
    // change, not with the press.
    EXPECT_EQ(events(), on ? Events{"PlayBtn_Interstitial_Ad_Show"} : Events{});
    run(1.8);
    EXPECT_FALSE(shown("Canvas/Modes"));
    EXPECT_TRUE(shown("Canvas/Main"));
    run(0.2);
    EXPECT_FALSE(shown("Canvas/Overlay/Panel"));
    EXPECT_TRUE(shown("Canvas/Modes"));
    EXPECT_FALSE(shown("Canvas/Main"));
    EXPECT_EQ(events(), (on ? Events{"PlayBtn_Interstitial_Ad_Show", "Play_Btn_Clicked"} : Events{"Play_Btn_Clicked"}));
  }
}

TEST_F(MenuHandlerTest, PlayPressedTwiceWithinFourSecondsRunsTwoCycles) {
  switches().playBtnValue = true;
  menu->OnButtonClicked("Play");
  run(1);
  menu->OnButtonClicked("Play");
  // Presses at 0 and 1 second put the ads at 2 and 3 and the panel changes at 4 and 5; this run
  // ends at 5.1. The cycles overlap, which is why both ad events come before both click events.
  run(4.1);
  EXPECT_EQ(probe->shown, (Ads{"interstitial", "interstitial"}));
  EXPECT_EQ(events(), (Events{"PlayBtn_Interstitial_Ad_Show", "PlayBtn_Interstitial_Ad_Show", "Play_Btn_Clicked",
                              "Play_Btn_Clicked"}));
  EXPECT_TRUE(shown("Canvas/Modes"));
}

TEST_F(MenuHandlerTest, EitherModeGoesToTheTutorialUntilItIsDone) {
  for (int index : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(index));
    openMenu();
    log.clear();
    // A level that would lead the arena to Gameplay2 once the tutorial is done, so the result
    // shows that the tutorial check wins over the level.
    store->setInt(keys::CurrentLevel, 4);
    menu->ModeSelection(index);
    EXPECT_EQ(GlobalValues::ModeSelection(), index);
    EXPECT_TRUE(shown("Canvas/HomeLoading"));
    EXPECT_TRUE(loading().isLoading);
    EXPECT_EQ(loading().sceneToLoad, "Tutorial");
    EXPECT_EQ(events(), (Events{"Tutorial_Start"})) << "neither the level start nor Mode_Selected";
    EXPECT_FALSE(shown("Canvas/Levels"));
    run(3.1);
    EXPECT_EQ(world.engine.scenes().activeSceneName(), "Tutorial");
  }
}

TEST_F(MenuHandlerTest, TheArenaPicksItsSceneByTheCurrentLevel) {
  GlobalValues::Tutorial(1);
  // In these rows a level divisible by three gives Gameplay1 and the others give Gameplay2: 3 and
  // 6 go to the first, 4 and 5 to the second.
  const std::pair<int, const char*> cases[] = {{0, "Gameplay1"}, {1, "Gameplay2"}, {2, "Gameplay2"}, {3, "Gameplay1"},
                                               {4, "Gameplay2"}, {5, "Gameplay2"}, {6, "Gameplay1"}};
  for (auto [level, scene] : cases) {
    SCOPED_TRACE("CurrentLevel " + std::to_string(level));
    log.clear();
    store->setInt(keys::CurrentLevel, level);
    // No time passes inside the loop, so no load finishes and each call simply replaces the scene
    // chosen by the one before. The run after the loop then loads the choice for level 6.
    menu->ModeSelection(1);
    EXPECT_EQ(GlobalValues::ModeSelection(), 1);
    EXPECT_EQ(loading().sceneToLoad, scene);
    // The event counts levels from one while the store counts from zero: CurrentLevel 0 logs
    // M_2_L_1_start.
    EXPECT_EQ(events(), (Events{"M_2_L_" + std::to_string(level + 1) + "_start", "Mode_Selected"}));
  }
  run(3.1);
  EXPECT_EQ(world.engine.scenes().activeSceneName(), "Gameplay1");
}

TEST_F(MenuHandlerTest, TheCourseOpensTheLevelPanelAndBackClosesIt) {
  GlobalValues::Tutorial(1);
  // Stores the other mode first, so that reading 0 below proves a write and not just a starting
  // value.
  GlobalValues::ModeSelection(1);
  menu->ModeSelection(0);
  EXPECT_EQ(GlobalValues::ModeSelection(), 0);
  EXPECT_TRUE(shown("Canvas/Levels"));
  EXPECT_FALSE(shown("Canvas/Modes/Lock"));
  EXPECT_FALSE(shown("Canvas/HomeLoading"));
  EXPECT_EQ(events(), (Events{"Mode_Selected"}));
  menu->SelecLevelBack();
  EXPECT_FALSE(shown("Canvas/Levels"));
  menu->ModeSelection(7);  // no such mode: the click and the stored choice only
  EXPECT_EQ(GlobalValues::ModeSelection(), 7);
  EXPECT_FALSE(shown("Canvas/Levels"));
  // The log was not cleared since mode 0 was chosen, so the single entry also shows that neither
  // the back button nor mode 7 added an event.
  EXPECT_EQ(events(), (Events{"Mode_Selected"}));
}

// Each ad point with its switch on and off: the ad asked for or not, its event logged
// right after the request, or only once the ad reports that it completed.
TEST_F(MenuHandlerTest, EachSwitchDecidesItsAdAndItsEvent) {
  // One row per ad point. The loop below runs it with its switch on and off, and onCompletion
  // tells whether the event is due at the request or only after the ad's callback.
  struct Case {
    const char* what;
    // A pointer to the switch's member, so that the shared loop can flip the right switch for each
    // row.
    bool MyRemoteConfigController::*value;
    std::function<void(MenuHandlerTest&)> act;
    const char* ad;
    const char* event;
    bool onCompletion;
  };
  const Case cases[] = {
      {"mode selection", &MyRemoteConfigController::selectModeValue,
       [](MenuHandlerTest& t) {
         // With the tutorial still open, ModeSelection(0) would head for the Tutorial scene
         // instead of the level panel.
         GlobalValues::Tutorial(1);
         t.menu->ModeSelection(0);
       },
       "interstitial", "Mode_Selection_Interstitial_Ad_Show", false},
      {"exit", &MyRemoteConfigController::exitBtnValue, [](MenuHandlerTest& t) { t.menu->ExitBtnPressed(); }, "static",
       "Static_Inter_Show_Exit_Btn", false},
      {"level panel back", &MyRemoteConfigController::selectLevelBackBtnValue,
       [](MenuHandlerTest& t) { t.menu->SelecLevelBack(); }, "static", "Static_Inter_Show_Level_Back", true},
      {"mode panel back", &MyRemoteConfigController::selectModeBackBtnValue,
       [](MenuHandlerTest& t) {
         t.menu->SelectModeBack();
         // This ad comes two seconds into the wait, so the row must run past that point before the
         // probe is read.
         t.run(2.1);
       },
       "static", "Static_Inter_Show_ModeSelec_Back", true},
  };
  for (const Case& c : cases) {
    for (bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (on ? ", switch on" : ", switch off"));
      openMenu();
      log.clear();
      probe->shown.clear();
      // Drops the callback of an earlier pass; otherwise the assertion below could be met by an ad
      // this pass never asked for.
      probe->onComplete = {};
      switches().*c.value = on;
      c.act(*this);
      EXPECT_EQ(probe->shown, on ? Ads{c.ad} : Ads{});
      // For rows that log on completion the count must still be 0 here, although the ad has been
      // requested.
      EXPECT_EQ(sent(c.event), on && !c.onCompletion ? 1u : 0u);
      if (on && c.onCompletion) {
        ASSERT_TRUE(probe->onComplete);
        probe->onComplete("closed");
        EXPECT_EQ(sent(c.event), 1u);
      }
      // Turns the switch off again so that this row's ad cannot appear in the passes of a later
      // row.
      switches().*c.value = false;
    }
  }
}

TEST_F(MenuHandlerTest, BackFromTheModePanelReturnsToTheMainPanelAfterFourSeconds) {
  menu->OnButtonClicked("Play");
  run(4.1);
  ASSERT_TRUE(shown("Canvas/Modes"));
  menu->SelectModeBack();
  EXPECT_TRUE(shown("Canvas/Overlay/Panel/Leaving"));
  EXPECT_FALSE(shown("Canvas/Overlay/Panel/Starting"));
  run(3.9);
  // At 3.9 seconds the mode panel is still active beneath the overlay; the swap to the main panel
  // happens when the wait ends.
  EXPECT_TRUE(shown("Canvas/Modes"));
  run(0.2);
  EXPECT_FALSE(shown("Canvas/Overlay/Panel"));
  EXPECT_FALSE(shown("Canvas/Modes"));
  EXPECT_TRUE(shown("Canvas/Main"));
}

TEST_F(MenuHandlerTest, ExitAsksThenQuitsOrStays) {
  menu->ExitBtnPressed();
  EXPECT_TRUE(shown("Canvas/Exit"));
  menu->ExitNoBtnPressed();
  EXPECT_FALSE(shown("Canvas/Exit"));
  EXPECT_FALSE(world.engine.application().quitRequested());
  menu->ExitBtnPressed();
  menu->ExitYesBtnPressed();
  EXPECT_TRUE(world.engine.application().quitRequested());
}

TEST_F(MenuHandlerTest, ACompletedRewardedAdUnlocksTheModeForGoodASkippedOneChangesNothing) {
  Object& lock = obj("Canvas/Modes/Lock");
  menu->UnlockMode(&lock);
  EXPECT_EQ(probe->shown, (Ads{"reward"}));
  EXPECT_FALSE(probe->onSkipped) << "a skipped or failed ad has nothing to call";
  EXPECT_FALSE(probe->onFailed);
  // Asking for the ad unlocks nothing by itself: the stored value and the lock change only when
  // onComplete runs.
  EXPECT_EQ(GlobalValues::LockModeTwo(), 0);
  EXPECT_TRUE(lock.activeSelf());

  probe->onComplete("rewarded");
  EXPECT_EQ(GlobalValues::LockModeTwo(), 1);
  EXPECT_FALSE(lock.activeSelf());
  EXPECT_FALSE(shown("Canvas/Modes/Lock/WatchAd"));

  // The reward of an ad that closes after the menu was left still counts.
  store->setInt(keys::LockModeTwo, 0);
  openMenu();
  menu->UnlockMode(&obj("Canvas/Modes/Lock"));
  // Replaces the menu scene while the ad is still pending, so the callback has to store the unlock
  // without depending on the menu's objects.
  world.load("Tutorial", R"({"objects": []})");
  probe->onComplete("rewarded");
  EXPECT_EQ(GlobalValues::LockModeTwo(), 1);
}

TEST_F(MenuHandlerTest, RatePrivacyAndMoreOpenTheirAddressesWithTheClickSound) {
  // Calls the handler by its registered name with a string argument, so the registration is tested
  // along with the method. Settings is the unknown name: four calls give three addresses and three
  // sounds.
  for (const char* name : {"Rate", "Privacy", "More", "Settings"}) TypeRegistry::call(*menu, "OnButtonClicked", Arg(std::string(name)));
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{"market://details?id=com.ragdollrumble.game",
                                                       "https://ragdollrumble.example/privacy",
                                                       "market://search?q=pub:Slate+Mill"}));
  EXPECT_EQ(sounding(), (Events{"click.json", "click.json", "click.json"})) << "an unknown name makes no sound";
}

TEST_F(MenuHandlerTest, TheThirdModeGrowsAndShowsItsToastForASecondAndAHalf) {
  obj("Canvas/Modes").setActive(true);
  Object& button = obj("Canvas/Modes/Mode3");
  menu->Mode3();
  EXPECT_TRUE(shown("Canvas/Modes/ComingSoon"));
  // At 0.26 seconds the button must be part way between 1 and 1.05, which rules out a jump; by
  // 0.56 it has reached 1.05.
  run(0.26);
  const float half = button.transform().localScale().x;
  EXPECT_GT(half, 1.0f);
  EXPECT_LT(half, 1.05f);
  run(0.3);
  EXPECT_FLOAT_EQ(button.transform().localScale().x, 1.05f);
  EXPECT_TRUE(shown("Canvas/Modes/ComingSoon"));
  // Brings the total to 1.56 seconds, just past the second and a half the toast stays up.
  run(1.0);
  EXPECT_FALSE(shown("Canvas/Modes/ComingSoon"));
  EXPECT_FLOAT_EQ(button.transform().localScale().y, 1.05f) << "not scaled back";
}

TEST_F(MenuHandlerTest, ComingBackFromTheTutorialOpensOnTheModePanel) {
  GlobalValues::tutorialComplte = 1;
  openMenu();
  // Opening the menu consumes the flag, which is why the second opening below lands on the main
  // panel again.
  EXPECT_EQ(GlobalValues::tutorialComplte, 0);
  EXPECT_TRUE(shown("Canvas/Modes"));
  EXPECT_FALSE(shown("Canvas/Main"));
  openMenu();
  EXPECT_TRUE(shown("Canvas/Main")) << "only once";
}

TEST_F(MenuHandlerTest, WithoutTheStartSceneTheMenuWorksOnWithoutAds) {
  Object::destroy(&AdsManager::Instance->object());
  // The removal is checked after one frame. The remote configuration goes away along with the ads
  // manager's object, so the menu opened next has neither.
  world.engine.frame(0.02);
  ASSERT_FALSE(MyRemoteConfigController::Instance);
  openMenu();
  menu->OnButtonClicked("Play");
  run(4.1);
  EXPECT_TRUE(shown("Canvas/Modes"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "MenuHandler Canvas: no MyRemoteConfigController; it must be created in the first scene"));
  menu->UnlockMode(&obj("Canvas/Modes/Lock"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "MenuHandler Canvas: no AdsManager; it must be created in the first scene"));
  // Without an ads manager no reward can arrive, so the mode has to stay locked.
  EXPECT_EQ(GlobalValues::LockModeTwo(), 0);
  GlobalValues::Tutorial(1);
  menu->ModeSelection(1);
  EXPECT_EQ(loading().sceneToLoad, "Gameplay1");
}

}  // namespace
}  // namespace rr::menu_test
