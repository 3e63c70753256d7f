// The menu's and play's 3-second loaders and the menu's overlay: countdown, bar, the ad
// point 1.5 s before the end (once per component), the Home and Restart flags against
// their switches, and the overlay's fill.
#include <gtest/gtest.h>

#include "loading_test_support.h"
#include "ui/image.h"

namespace rr {
namespace {

// The menu's loader with its bar; the tutorial panel and the win panel are hidden at
// start, the fail panel is left unset.
const char* kMenuWithLoader = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "HomeLoading", "fields": {
     "loadingBarImage": {"ref": "bar"}, "tutorial": {"ref": "tutorial"}, "gameWin": {"ref": "win"}}}],
   "children": [
     {"name": "LoadingPanel", "children": [{"name": "Bar", "components": [{"type": "Image", "id": "bar"}]}]},
     {"id": "tutorial", "name": "TutorialPanel"},
     {"id": "win", "name": "WinPanel"}]},
  {"name": "Second", "components": [{"type": "HomeLoading"}]}
]})";

// A play scene's loader; `next` names the scene its Home and Restart lead to in the tests.
std::string play(const std::string& name) {
  // The given name becomes a bare object at the end of the scene. The loader's own fields are the
  // same for every name.
  return R"({"objects": [
    {"name": "UI", "components": [{"type": "HomeLoadingWithAD", "fields": {
       "loadingBarImage": {"ref": "bar"}, "gamePause": {"ref": "pause"}, "gameFail": {"ref": "fail"}}}],
     "children": [
       {"name": "Bar", "components": [{"type": "Image", "id": "bar"}]},
       {"id": "pause", "name": "PausePanel"},
       {"id": "fail", "name": "FailPanel"}]},
    {"name": ")" + name + R"("}]})";
}

// Fixture for the menu's HomeLoading. Each menuLoader call opens the menu scene anew, so its
// countdown, its bar and its once-only showAd flag begin afresh.
class HomeLoadingTest : public LoadingTest {
 protected:
  // Two loaders exist in this scene, one on Canvas and one on Second, and the tests drive
  // whichever is registered. The check makes sure that it is the one whose bar they read.
  HomeLoading& menuLoader() {
    open("Menu", kMenuWithLoader);
    HomeLoading* loader = HomeLoading::instance.get();
    EXPECT_EQ(loader, &get<HomeLoading>("Canvas")) << "the first one created holds the registration";
    return *loader;
  }
  float bar() { return get<Image>("Canvas/LoadingPanel/Bar").fillAmount(); }
};

TEST_F(HomeLoadingTest, AdPointFallsOneAndAHalfSecondsBeforeTheEndWhateverTheDuration) {
  startServices();
  remote().levelLoadingValue = true;
  struct Case {
    float duration;
    double adAt;
  };
  // The ad falls at the duration less 1.5 s: 3 - 1.5 = 1.5 and 6 - 1.5 = 4.5. Two durations are
  // needed to tell this from a fixed delay after the start.
  for (const Case c : {Case{3, 1.5}, Case{6, 4.5}}) {
    SCOPED_TRACE("duration " + std::to_string(c.duration));
    ads->shown = 0;
    HomeLoading& loader = menuLoader();
    // Both panels are active in the scene text, so finding them inactive shows that the loader hid
    // them.
    EXPECT_FALSE(find("Canvas/TutorialPanel").activeSelf());
    EXPECT_FALSE(find("Canvas/WinPanel").activeSelf());
    target("Tutorial");
    loader.StartLoading("Tutorial", c.duration);
    EXPECT_TRUE(loader.isLoading);
    EXPECT_EQ(bar(), 0);
    frame();
    // The bar fills over 3 s whatever the duration: 6 s starts it at -1, shown empty.
    EXPECT_NEAR(bar(), c.duration == 3 ? 0.02f / 3 : 0, 1e-4);
    // One frame has already run since StartLoading, so it is added to the time waited. The next
    // wait adds adAt in the same way, which makes both times count from StartLoading.
    const double adAt = runUntil([&] { return adsShown() > 0; }, 10) + kFrame;
    EXPECT_NEAR(adAt, c.adAt, kFrame + 1e-6);
    // The bar depends on the time left: with 1.5 s to go it shows 1 - 1.5 / 3 = 0.5, for the 3 s
    // and the 6 s countdown alike.
    EXPECT_NEAR(bar(), 0.5f, 0.01f);
    EXPECT_TRUE(loader.showAd);
    const double loadedAt = runUntil([&] { return sceneName() == "Tutorial"; }, 10) + adAt;
    EXPECT_NEAR(loadedAt, c.duration, kFrame + 1e-6);
    EXPECT_EQ(adsShown(), 1);
  }
  // One request in each pass, because each pass has a loader of its own.
  EXPECT_EQ(log.count("LevelLoadingADShow"), 2u);
  EXPECT_EQ(analytics.names(),
            (std::vector<std::string>{"Level_Loading_Interstitial_Show", "Level_Loading_Interstitial_Show"}));
}

TEST_F(HomeLoadingTest, ASecondStartRestartsTheCountdownButAsksForNoSecondAd) {
  startServices();
  remote().levelLoadingValue = true;
  HomeLoading& loader = menuLoader();
  target("Game");
  loader.StartLoading("Game", 3);
  // Two seconds is past the ad point at 1.5 s and short of the load at 3 s, so the second start
  // finds the ad already spent.
  run(2);
  EXPECT_EQ(adsShown(), 1);
  loader.StartLoading("Game", 3);
  EXPECT_EQ(bar(), 0);
  // A full 3 s is measured from the second start. Had the first countdown gone on, the scene would
  // have come after about 1 s.
  EXPECT_NEAR(runUntil([&] { return sceneName() == "Game"; }, 10), 3, kFrame + 1e-6);
  EXPECT_EQ(adsShown(), 1);
  EXPECT_EQ(log.count("LevelLoadingADShow"), 1u);
  EXPECT_EQ(analytics.names(), std::vector<std::string>{"Level_Loading_Interstitial_Show"});
}

TEST_F(HomeLoadingTest, TheSwitchDecidesTheAdAndTheEventFollowsTheRequestEvenWithoutAnAd) {
  startServices();
  struct Case {
    const char* what;
    bool switchOn, adReady;
    int shown;
    bool logged;
  };
  // The middle case separates request from result: with the switch on and no ad ready, nothing is
  // shown, yet the log lines and the event are the same as for a shown ad. With the switch off
  // there is neither.
  for (const Case c : {Case{"switch on", true, true, 1, true}, Case{"switch on, no ad ready", true, false, 0, true},
                       Case{"switch off", false, true, 0, false}}) {
    SCOPED_TRACE(c.what);
    remote().levelLoadingValue = c.switchOn;
    ads->available = c.adReady;
    ads->shown = 0;
    HomeLoading& loader = menuLoader();
    // Cleared after the scene has opened, so the exact comparison below sees only what the
    // countdown writes.
    log.clear();
    analytics.clear();
    target("Gameplay1");
    loader.StartLoading("Gameplay1", 3);
    // The 3 s countdown plus one frame of 0.02 s, so a rounding error in the summed frame times
    // cannot leave the load one frame short.
    run(3.02);
    EXPECT_EQ(sceneName(), "Gameplay1") << "a missing ad leaves the timing alone";
    EXPECT_EQ(adsShown(), c.shown);
    const std::vector<std::string> lines = {"LevelLoadingADShow",
                                            "Firebase Event Triggered : Level_Loading_Interstitial_Show"};
    EXPECT_EQ(log.texts(), c.logged ? lines : std::vector<std::string>{});
    EXPECT_EQ(analytics.names(),
              c.logged ? std::vector<std::string>{"Level_Loading_Interstitial_Show"} : std::vector<std::string>{});
  }
}

TEST_F(HomeLoadingTest, TheRegistrationPassesToTheNextScenesLoader) {
  menuLoader();
  open("Menu2", kMenuWithLoader);
  // Both menus have an object called Canvas, and get looks it up in the scene now open. Equality
  // therefore means that the second menu's loader is registered, not the one that went away with
  // the first menu.
  EXPECT_EQ(HomeLoading::instance.get(), &get<HomeLoading>("Canvas"));
}

// Fixture for HomeLoadingWithAD, the loader used in play. Services are started for every test
// here, so a missing ad comes from the flags and switches, not from an absent manager.
class HomeLoadingWithADTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    startServices();
    target("Menu");
  }
  // One transition out of play: the flags and switches as given, then 3 s of countdown.
  HomeLoadingWithAD& leave(const std::string& from, const std::string& to) {
    // Callers set the flags and switches before this call. It only starts the countdown: the
    // decision on the ad falls about 1.5 s later, while the caller runs the frames.
    open(from, play(from));
    HomeLoadingWithAD& loader = *HomeLoadingWithAD::instance;
    EXPECT_EQ(&loader, &get<HomeLoadingWithAD>("UI"));
    EXPECT_FALSE(find("UI/PausePanel").activeSelf());
    EXPECT_FALSE(find("UI/FailPanel").activeSelf());
    loader.StartLoading(to, 3);
    return loader;
  }
};

TEST_F(HomeLoadingWithADTest, EachFlagIsUsedOnlyWhereItsSwitchIsOn) {
  struct Case {
    const char* what;
    bool homeSwitch, restartSwitch, home, restart;
    int shown;
    std::vector<std::string> lines, events;
    bool homeAfter, restartAfter;
  };
  // A flag is used and cleared only when its own switch is on; with the switch off it stays set.
  // HomeRemoteValueTrue follows the Home switch alone, so it is logged without a flag too, while
  // HomeBoolTrue needs both. Restart logs no line of this kind, only its event. The two checks are
  // independent, so both flags with both switches give two ads.
  const std::vector<Case> cases = {
      {"Home, switch on", true, false, true, false, 1, {"HomeRemoteValueTrue", "HomeBoolTrue"},
       {"HomeBtn_Interstitial_Show"}, false, false},
      {"Home, switch off", false, true, true, false, 0, {}, {}, true, false},
      {"Next: no flag", true, true, false, false, 0, {"HomeRemoteValueTrue"}, {}, false, false},
      {"Restart, switch on", false, true, false, true, 1, {}, {"RestartBtn_Interstitial_Show"}, false, false},
      {"Restart, switch off", true, false, false, true, 0, {"HomeRemoteValueTrue"}, {}, false, true},
      {"both flags, both switches", true, true, true, true, 2, {"HomeRemoteValueTrue", "HomeBoolTrue"},
       {"HomeBtn_Interstitial_Show", "RestartBtn_Interstitial_Show"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ads->shown = 0;
    remote().homeBtnValue = c.homeSwitch;
    remote().restartBtnValue = c.restartSwitch;
    // The flags are global and outlast the scene, and some cases end with one still set, as the
    // second does with Home. Both are therefore assigned in each pass.
    GlobalValues::homeBtnClicked = c.home;
    GlobalValues::restartBtnClicked = c.restart;
    HomeLoadingWithAD& loader = leave("Gameplay1", "Menu");
    log.clear();
    analytics.clear();
    // The steps bracket the ad point: 1.48 s is just before 1.5 s, and 0.04 s more makes 1.52 s.
    // The last 1.5 s brings the total to 3.02 s, past the load.
    run(1.48);
    EXPECT_EQ(adsShown(), 0);
    EXPECT_FALSE(loader.showAd);
    run(0.04);
    EXPECT_TRUE(loader.showAd);
    EXPECT_EQ(adsShown(), c.shown);
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It leaves out other lines, such as those that begin with "Firebase Event Triggered".
    for (const std::string& l : log.texts())
      if (l.rfind("Home", 0) == 0) lines.push_back(l);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(analytics.names(), c.events);
    EXPECT_EQ(GlobalValues::homeBtnClicked, c.homeAfter);
    EXPECT_EQ(GlobalValues::restartBtnClicked, c.restartAfter);
    run(1.5);
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(adsShown(), c.shown) << "one decision per component";
  }
}

TEST_F(HomeLoadingWithADTest, AFlagLeftSetWithItsSwitchOffGivesOneAdAtTheNextTransitionWithTheSwitchOn) {
  struct Case {
    const char* what;
    // The flag is an ordinary pointer to a global, while the switch is a pointer to a member,
    // applied to the controller with .* in the body. This lets Home and Restart share one
    // sequence.
    bool* flag;
    bool MyRemoteConfigController::*value;
    const char* event;
  };
  for (const Case& c : {Case{"Home", &GlobalValues::homeBtnClicked, &MyRemoteConfigController::homeBtnValue,
                             "HomeBtn_Interstitial_Show"},
                        Case{"Restart", &GlobalValues::restartBtnClicked, &MyRemoteConfigController::restartBtnValue,
                             "RestartBtn_Interstitial_Show"}}) {
    SCOPED_TRACE(c.what);
    ads->shown = 0;
    analytics.clear();
    remote().*c.value = false;
    *c.flag = true;
    // The destination is a play scene this time, so that the second transition can leave from
    // where the first one arrived.
    target("Gameplay2");
    leave("Gameplay1", "Gameplay2");
    run(3.1);
    ASSERT_EQ(sceneName(), "Gameplay2");
    EXPECT_EQ(adsShown(), 0);
    EXPECT_TRUE(*c.flag) << "stays set with its switch off";

    remote().*c.value = true;
    *c.flag = true;  // pressed again
    // This opens a new scene with a new loader, whose one ad decision is still unused. The flag is
    // a bool and does not count presses, so the one left over and the new one give a single ad.
    leave("Gameplay2", "Menu");
    run(3.1);
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(adsShown(), 1);
    EXPECT_FALSE(*c.flag);
    EXPECT_EQ(analytics.names(), std::vector<std::string>{c.event});
  }
}

// A scene opened without the start scene: no ads manager, no switches. Nothing is asked
// for, the flags wait, and the loads happen on time.
TEST_F(LoadingTest, WithoutTheStartScenesServicesNoLoaderAsksForAnAdAndEachStillLoads) {
  // startServices is deliberately absent from this test, and both destinations are set up before
  // the first load.
  target("Tutorial");
  target("Menu");
  open("Menu", kMenuWithLoader);
  HomeLoading::instance->StartLoading("Tutorial", 3);
  run(3.02);
  EXPECT_EQ(sceneName(), "Tutorial");

  // Both flags are raised so that the checks at the end can tell waiting flags from used ones:
  // without the services neither may be cleared.
  GlobalValues::homeBtnClicked = true;
  GlobalValues::restartBtnClicked = true;
  open("Gameplay1", play("Gameplay1"));
  HomeLoadingWithAD::instance->StartLoading("Menu", 3);
  run(3.02);
  EXPECT_EQ(sceneName(), "Menu");
  EXPECT_TRUE(GlobalValues::homeBtnClicked);
  EXPECT_TRUE(GlobalValues::restartBtnClicked);
  EXPECT_TRUE(analytics.names().empty());
  // Even HomeRemoteValueTrue, which needs no flag, must not appear, since there is no switch to
  // read.
  EXPECT_TRUE(log.texts().empty()) << ::testing::PrintToString(log.texts());
}

// The menu's overlay with three texts, hidden at start.
const char* kOverlay = R"({"objects": [
  {"name": "Overlay", "components": [{"type": "LoadingAdPanels", "fields": {
     "loadingPanel": {"ref": "panel"}, "fillerImage": {"ref": "filler"},
     "texts": [{"ref": "saving"}, {"ref": "playing"}, {"ref": "back"}]}}],
   "children": [{"id": "panel", "name": "Panel", "children": [
     {"name": "Filler", "components": [{"type": "Image", "id": "filler"}]},
     {"id": "saving", "name": "Saving"}, {"id": "playing", "name": "Playing"}, {"id": "back", "name": "Back"}]}]},
  {"name": "Another", "components": [{"type": "LoadingAdPanels"}]}
]})";

// Fixture for the LoadingAdPanels overlay. The component sits on Overlay and hides only the child
// Panel, so it stays active itself while nothing is shown.
class LoadingAdPanelsTest : public LoadingTest {
 protected:
  LoadingAdPanels& overlay() {
    open("Menu", kOverlay);
    LoadingAdPanels* o = LoadingAdPanels::Instance.get();
    EXPECT_EQ(o, &get<LoadingAdPanels>("Overlay")) << "the second overlay leaves the registration alone";
    return *o;
  }
  float fill() { return get<Image>("Overlay/Panel/Filler").fillAmount(); }
  bool shown() { return find("Overlay/Panel").activeSelf(); }
};

TEST_F(LoadingAdPanelsTest, FillsOverFiveSecondsSoTheMenusFourSecondStopShowsEightyPercent) {
  LoadingAdPanels& o = overlay();
  EXPECT_FALSE(shown());
  EXPECT_EQ(fill(), 0);
  o.StartLoading();
  EXPECT_TRUE(shown());
  EXPECT_TRUE(o.isFilling);
  run(4);
  // The bar fills by a fifth each second: 4 / 5 = 0.8.
  EXPECT_NEAR(fill(), 0.8f, 1e-3);
  o.StopLoading();
  EXPECT_FALSE(shown());
  EXPECT_FALSE(o.isFilling);
  run(1);
  EXPECT_NEAR(fill(), 0.8f, 1e-3) << "stopped: the bar stays where it was";

  // Shown again it starts from empty, and a full bar stops filling.
  o.StartLoading();
  // The fill amount and the time behind it are both reset by StartLoading. If only the amount
  // were, the bar would jump back to about 0.8 on the next frame.
  EXPECT_EQ(fill(), 0);
  EXPECT_EQ(o.currentFillTime, 0);
  // Slightly longer than the 5 s fill. The amount must read exactly 1, not 5.1 / 5 = 1.02.
  run(5.1);
  EXPECT_EQ(fill(), 1);
  EXPECT_FALSE(o.isFilling);
  // The amount alone could hide a clock still running behind a full bar, so the fill time is
  // compared as well.
  const float at = o.currentFillTime;
  run(1);
  EXPECT_EQ(o.currentFillTime, at);
}

TEST_F(LoadingAdPanelsTest, AllTextOffHidesEveryText) {
  LoadingAdPanels& o = overlay();
  // The panel has to be shown first, because activeInHierarchy below is true only when the text's
  // parents are active too.
  o.StartLoading();
  o.AllTextOff();
  for (const char* t : {"Saving", "Playing", "Back"}) EXPECT_FALSE(find(std::string("Overlay/Panel/") + t).activeSelf());
  o.texts[1]->setActive(true);  // what the Play routine shows
  EXPECT_TRUE(find("Overlay/Panel/Playing").activeInHierarchy());
  o.AllTextOff();
  EXPECT_FALSE(find("Overlay/Panel/Playing").activeSelf());
}

}  // namespace
}  // namespace rr
