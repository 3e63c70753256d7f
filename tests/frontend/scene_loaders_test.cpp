// The loaders that start by themselves when their scene opens: the scene chooser, the
// course's asynchronous loader, the 5-second bars of play, and the small screens that
// fill, dot and count down.
#include <gtest/gtest.h>

#include "core/time.h"
#include "frontend/game_play_loading_bar.h"
#include "frontend/laoding_filling.h"
#include "frontend/loading_dots_text.h"
#include "frontend/loading_scene.h"
#include "loading_test_support.h"
#include "ui/image.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {
namespace {

// Scene names in the order they were activated from now on.
struct Activations {
  std::vector<std::string> names;
  // The callback holds a pointer to this object and is not removed when the object goes away. A
  // test that activates more scenes afterwards must clear onSceneActivated first.
  explicit Activations(Engine& engine) {
    engine.scenes().onSceneActivated.push_back([this](Scene& s) { names.push_back(s.name()); });
  }
};

TEST_F(LoadingTest, LoadingSceneChoosesByTheStoredValuesAndAddsUpTheProgress) {
  // One way of choosing the next scene, with the values stored beforehand and the events and scene
  // expected from them.
  struct Case {
    const char* what;
    const char* tutorialPlay;  // null: never stored (the first case only)
    bool isGamePlay;
    int currentLevel;
    std::vector<std::string> events;
    std::string scene;
  };
  // The parity test uses the stored level while the event adds one: level 3 is odd, logs
  // Level_Start_4 and opens Gameplay2. With isGamePlay off, the loader goes to next_Scene and logs
  // nothing, whatever the level.
  const std::vector<Case> cases = {
      {"tutorial never played", nullptr, true, 3, {"Tutorial_Started"}, "Tutorial"},
      {"odd level", "false", true, 3, {"Level_Start_4"}, "Gameplay2"},
      {"even level", "false", true, 4, {"Level_Start_5"}, "Gameplay1"},
      {"not a gameplay loader", "false", false, 3, {}, "Menu"},
  };
  // Five frames to load: the slider's sum 0.18 + 0.36 + 0.54 passes its maximum of 1
  // while the load still runs.
  engine.scenes().setAsyncLoadFrames(5);
  for (const char* name : {"Tutorial", "Gameplay1", "Gameplay2", "Menu"}) target(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // For the first row the key is left out of the store altogether, which is what sends the
    // loader to the tutorial.
    if (c.tutorialPlay) store->setString("TutorialPlay", c.tutorialPlay);
    store->setInt("CurrentLevel", c.currentLevel);
    analytics.clear();
    Time::setTimeScale(0);  // left paused by the scene before
    open("Loading", std::string(R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingScene", "fields": {
        "isGamePlay": )") + (c.isGamePlay ? "true" : "false") + R"(, "next_Scene": "Menu", "fillSlider": {"ref": "bar"}}}],
        "children": [{"name": "Bar", "components": [{"type": "Slider", "id": "bar"}]}]}]})");
    // Opening the loader must set time running again, or the wait that follows would stand still.
    EXPECT_EQ(Time::timeScale(), 1);
    LoadingScene& loader = get<LoadingScene>("Loader");
    Slider& bar = get<Slider>("Loader/Bar");
    // Ends just short of three seconds: until then the loader may neither start loading nor log an
    // event.
    run(2.9);
    EXPECT_FALSE(loader.canLoad);
    EXPECT_TRUE(analytics.names().empty());
    float last = 0;
    const double loaded = runUntil(
        [&] {
          if (sceneName() != "Loading") return true;
          // The slider is read only while its own scene is still active, because the bar reference
          // is no longer usable once the next scene has replaced it. The last value seen is
          // therefore the one from just before the change.
          last = bar.value();
          return false;
        },
        1);
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(sceneName(), c.scene);
    EXPECT_EQ(last, 1.0f) << "a running sum, capped by the slider";
    EXPECT_EQ(analytics.names(), c.events);
  }
}

TEST_F(LoadingTest, LoadingMode2HoldsTheSceneBackUntilLoadedAndLogsWholePercents) {
  engine.scenes().setAsyncLoadFrames(2);  // the first frame of loading reports 0.45
  target("Game");
  Activations activated(engine);
  open("CourseLoading", R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingMode2", "fields": {
      "nextSceneName": "Game", "fillImage": {"ref": "fill"}}}],
      "children": [{"name": "Fill", "components": [{"type": "Image", "id": "fill"}]}]}]})");
  EXPECT_EQ(get<Image>("Loader/Fill").fillAmount(), 0);
  // This line is already logged when open() returns, before the test steps a frame of its own.
  EXPECT_EQ(log.texts(), std::vector<std::string>{"Loading progress: 0%"});
  frame();
  // The reported progress is scaled so that 0.9 counts as full: 0.45 / 0.9 gives 50%, and the fill
  // image gets the same 0.5.
  EXPECT_EQ(log.texts().back(), "Loading progress: 50%");
  EXPECT_EQ(get<Image>("Loader/Fill").fillAmount(), 0.5f);
  EXPECT_EQ(sceneName(), "CourseLoading") << "loaded at the end of that frame, but held back";
  frame();
  EXPECT_EQ(sceneName(), "Game");
  // Three lines for the whole load, so the last one must be written before the loader lets the new
  // scene in.
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Loading progress: 0%", "Loading progress: 50%",
                                                    "Loading progress: 100%"}));
  EXPECT_EQ(activated.names, (std::vector<std::string>{"CourseLoading", "Game"}));
}

// Builds a scene with one loading bar of the given type and its slider. SceneName is Menu for all
// types, so a bar that ends up in another scene has not followed that field.
std::string bar(const std::string& type) {
  return R"({"objects": [{"name": "Loading", "components": [{"type": ")" + type +
         R"(", "fields": {"slider": {"ref": "s"}, "SceneName": "Menu"}}],
      "children": [{"name": "Slider", "components": [{"type": "Slider", "id": "s"}]}]}]})";
}

TEST_F(LoadingTest, FiveSecondBarsAskOnceAtTheThresholdAndLoadTheirTargetsWhenFull) {
  engine.scenes().setBuildList({"Splash", "Menu", "Gameplay1"});
  startServices();
  target("Menu");
  struct Case {
    const char* type;
    std::string target;
  };
  // The first two types return to Gameplay1, the scene they are opened in, although SceneName says
  // Menu; only the third goes to Menu.
  for (const Case& c : {Case{"GamePlayLoadingNext", "Gameplay1"}, Case{"GamePlayLoadingwithAdRestart", "Gameplay1"},
                        Case{"GamePlayLoadingWithAd", "Menu"}}) {
    for (const bool ready : {true, false}) {
      SCOPED_TRACE(std::string(c.type) + (ready ? ", ad ready" : ", no ad at the threshold"));
      // The ad services are started once for the whole test, so the count and the availability
      // have to be set anew for each pass.
      ads->shown = 0;
      ads->available = ready;
      open("Gameplay1", bar(c.type));
      auto& loader = get<GamePlayLoadingBar>("Loading");
      EXPECT_TRUE(loader.isFilling) << "starts by itself";
      // Created after open(), so that the activation of Gameplay1 itself is not recorded and the
      // first name is the bar's target.
      Activations activated(engine);
      // The flag marks the attempt, not a displayed ad: it is also set in the pass where none is
      // available, and adsShown() tells the two apart.
      const double adAt = runUntil([&] { return loader.adShown; }, 6);
      EXPECT_NEAR(adAt, 2.5, kFrame + 1e-6);
      EXPECT_NEAR(get<Slider>("Loading/Slider").value(), 0.5f, 0.01f);
      EXPECT_EQ(adsShown(), ready ? 1 : 0);
      ads->available = true;  // one comes in later: there is no second attempt
      // runUntil() measures from its own start, so the time up to the threshold is added to get
      // the whole duration of five seconds.
      const double loadedAt = runUntil([&] { return !activated.names.empty(); }, 3) + adAt;
      EXPECT_NEAR(loadedAt, 5, kFrame + 1e-6);
      EXPECT_EQ(activated.names, std::vector<std::string>{c.target});
      EXPECT_EQ(adsShown(), ready ? 1 : 0);
      // The recorder ends with this pass, and its callback would otherwise be called with a
      // dangling pointer when the next bar opens its scene.
      engine.scenes().onSceneActivated.clear();
    }
  }
}

TEST_F(LoadingTest, LaodingFillingCountsPastAHundredPercent) {
  open("Loading", R"({"objects": [{"name": "Screen", "components": [{"type": "LaodingFilling", "fields": {
      "loadingBarImage": {"ref": "bar"}, "progressText": {"ref": "text"}}}],
      "children": [{"name": "Bar", "components": [{"type": "Image", "id": "bar"}]},
                   {"name": "Text", "components": [{"type": "Text", "id": "text"}]}]}]})");
  LaodingFilling& screen = get<LaodingFilling>("Screen");
  EXPECT_EQ(screen.loadingTime, 10);
  Text& text = get<Text>("Screen/Text");
  Image& fill = get<Image>("Screen/Bar");
  EXPECT_EQ(text.text, "0%");
  screen.currentTime = 0;  // quarter-second frames from here: sums exact in binary
  struct Sample {
    double at;
    const char* text;
    float fill;
  };
  double now = 0;
  // With a loading time of 10, a quarter second is 2.5%: the text shows 2% while the fill keeps
  // 0.025. At 12.5 seconds the text reads 125%, but the fill image stays at 1.
  for (const Sample s : {Sample{0.25, "2%", 0.025f}, Sample{5, "50%", 0.5f}, Sample{10, "100%", 1},
                         Sample{12.5, "125%", 1}}) {
    // Only the frames missing since the previous sample are run: 1, then 19, 20 and 10.
    for (; now < s.at; now += 0.25) frame(0.25);
    EXPECT_EQ(text.text, s.text) << s.at;
    EXPECT_FLOAT_EQ(fill.fillAmount(), s.fill) << s.at;
  }
  EXPECT_EQ(sceneName(), "Loading") << "it loads nothing";
}

TEST_F(LoadingTest, LoadingDotsStepTwiceAPeriodOnFirstShowingAndOnceAfterAReEnable) {
  open("Loading", R"({"objects": [
      {"name": "Dots", "components": [{"type": "LoadingDotsText", "fields": {"loadingText": {"ref": "text"}}}]},
      {"name": "Label", "components": [{"type": "Text", "id": "text"}]}]})");
  LoadingDotsText& dots = get<LoadingDotsText>("Dots");
  Text& text = get<Text>("Label");
  // Samples in the middle of each half-second period.
  auto samples = [&] {
    std::vector<std::string> seen{text.text};
    // Moves the sampling away from the moments the text changes, so that a frame of rounding
    // cannot alter what is seen.
    run(0.24);
    for (int i = 0; i < 4; ++i) {
      run(0.5);
      seen.push_back(text.text);
    }
    return seen;
  };
  // The texts cycle through none, one, two and three dots. Two steps a period lead from one dot to
  // three, then past the empty text back to one.
  EXPECT_EQ(samples(), (std::vector<std::string>{".", "...", ".", "...", "."}));
  dots.setEnabled(false);
  // Starts the cycle from the empty text, so the single steps of the second run can be read from a
  // known point.
  dots.dotCount = 0;
  dots.setEnabled(true);
  EXPECT_EQ(samples(), (std::vector<std::string>{"", ".", "..", "...", ""}));
}

TEST_F(LoadingTest, AdLoadingCountsDownInRealTimeEvenWhilePausedThenAsksAndHidesItself) {
  startServices();
  Time::setTimeScale(0);
  open("Game", R"({"objects": [{"name": "AdNotice", "components": [{"type": "Ad_loading", "fields": {"timer": {"ref": "t"}}}],
      "children": [{"name": "Timer", "components": [{"type": "Text", "id": "t"}]}]}]})");
  // The notice is deactivated at the end, not destroyed, so this reference can still be read in
  // the last sample.
  Object& notice = find("AdNotice");
  Text& timer = get<Text>("AdNotice/Timer");
  struct Sample {
    double at;  // real seconds since the notice was shown
    const char* text;
    bool active;
    int shown;
  };
  // The notice has already been up for two frames when open() returns, so the first run is shorter
  // by that much.
  double now = 2 * kFrame;
  // The first three samples fall in the middle of a second. The last one, just past three, finds
  // the notice hidden with its text still at 1 and exactly one ad requested.
  for (const Sample s : {Sample{0.5, "3", true, 0}, Sample{1.5, "2", true, 0}, Sample{2.5, "1", true, 0},
                         Sample{3.1, "1", false, 1}}) {
    run(s.at - now);
    now = s.at;
    EXPECT_EQ(timer.text, s.text) << s.at;
    EXPECT_EQ(notice.activeSelf(), s.active) << s.at;
    EXPECT_EQ(adsShown(), s.shown) << s.at;
  }
  EXPECT_EQ(Time::time(), 0) << "no game time passed";
  // The time scale is static and outlasts this test, so it is put back for the tests that follow.
  Time::setTimeScale(1);
}

}  // namespace
}  // namespace rr
