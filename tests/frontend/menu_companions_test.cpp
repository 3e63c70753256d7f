// The menu's small companions: button feedback, the two-page switcher and the fader.
#include <gtest/gtest.h>

#include <filesystem>

#include "../platform/audio/audio_test_support.h"
#include "../platform/scene/scene_test_support.h"
#include "animation/animation_system.h"
#include "frontend/buttons_animation.h"
#include "frontend/navigation.h"
#include "frontend/screen_fader.h"
#include "input/input.h"
#include "ui/button.h"

namespace rr {
namespace {

// A button that pops once (0.3 s) on entering and settles back (0.3 s) on leaving.
const char* kButtonController = R"({"layers": [{"name": "Base Layer", "weight": 1, "defaultState": "Rest", "states": [
  {"name": "Rest", "clip": "animation/Still.json"},
  {"name": "Idle", "clip": "animation/Settle.json"},
  {"name": "Hover", "clip": "animation/Pop.json"}]}]})";

// Builds one object carrying the image, animator, sound source, button and feedback component,
// then sends pointer events to `button` and reads the outcome through sprite(), state() and
// sounding().
struct ButtonsAnimationTest : ::testing::Test {
  AudioWorld world;
  TempAssets assets;  // after the world: the button's own files, the shipped sounds copied in
  AnimationSystem animation{world.engine};
  LogCapture log;
  Object* object = nullptr;
  Button* button = nullptr;
  Buttons_animation* feedback = nullptr;

  void SetUp() override {
    Log::setConsole(false);
    // The clips move no bones, so only their lengths matter: 0.3 s is how long Settle and Pop
    // count as still playing. The paths must match the clip paths in kButtonController.
    assets.write("animation/Still.json", R"({"length": 1, "loop": true, "bones": []})");
    assets.write("animation/Settle.json", R"({"length": 0.3, "bones": []})");
    assets.write("animation/Pop.json", R"({"length": 0.3, "bones": []})");
    assets.write("ui/Button.controller.json", kButtonController);
    std::filesystem::create_directories(assets.root() / "audio/sounds");
    for (const char* sound : {"click.json", "play_click.json"})
      std::filesystem::copy_file(std::string(RR_ASSETS_DIR) + "/audio/sounds/" + sound,
                                 assets.root() / "audio/sounds" / sound);
    object = Object::create("PlayBtn");
    auto* image = object->addComponent<Image>();
    auto* animator = object->addComponent<Animator>();
    animator->controller = AssetRef<AnimatorController>("ui/Button.controller.json");
    auto* source = object->addComponent<AudioSource>();
    button = object->addComponent<Button>();
    feedback = object->addComponent<Buttons_animation>();
    feedback->normal = "ui/play.png";
    feedback->hover = "ui/play_hover.png";
    feedback->sourceImg = image;
    feedback->thisAnimator = animator;
    feedback->idleAnimation = "Idle";
    feedback->hoverAnimation = "Hover";
    feedback->audioSource = source;
    feedback->hoverSound = AssetRef<AudioClip>("audio/sounds/click.json");
    feedback->popSound = AssetRef<AudioClip>("audio/sounds/play_click.json");
    // One frame runs before any pointer event, so the components are past their first frame when
    // the test starts.
    world.engine.frame(0.02);
  }
  void TearDown() override { Log::setConsole(true); }

  std::string sprite() { return object->getComponent<Image>()->sprite; }
  // Gives the state name, not the clip: "Hover" while Pop.json plays, "Idle" while Settle.json
  // plays. Layer 0 is the controller's sole layer.
  std::string state() { return object->getComponent<Animator>()->getCurrentStateName(0); }
  std::vector<std::string> sounding() {
    std::vector<std::string> names;
    for (const auto& clip : world.audio.clipsPlaying(*object->getComponent<AudioSource>())) names.push_back(clip->name());
    return names;
  }
};

TEST_F(ButtonsAnimationTest, HoverAndClickFeedbackLetAPlayingStateFinish) {
  button->pointerEnter();
  EXPECT_EQ(sprite(), "ui/play_hover.png");
  EXPECT_EQ(state(), "Hover");
  EXPECT_EQ(sounding(), (std::vector<std::string>{"click.json"}));
  // Stops a third of the way into the 0.3 s pop, yet late enough for click.json to have ended. The
  // empty sounding() check below needs both: a clip heard there could only come from the second
  // enter.
  world.run(0.1);
  button->pointerExit();
  EXPECT_EQ(sprite(), "ui/play.png");
  EXPECT_EQ(state(), "Hover") << "the pop is still playing";
  button->pointerEnter();
  EXPECT_TRUE(sounding().empty()) << "no second hover sound while the pop plays";
  // With the 0.1 s above this makes 0.5 s, past the end of the 0.3 s pop, so the next exit is free
  // to start "Idle".
  world.run(0.4);
  button->pointerExit();
  EXPECT_EQ(state(), "Idle");
  // No frame has run since "Idle" began, so this enter meets a settling state with its whole 0.3 s
  // ahead.
  button->pointerEnter();
  EXPECT_EQ(state(), "Idle") << "the settling is still playing";
  EXPECT_TRUE(sounding().empty());
  button->pointerDown();
  button->pointerUp();  // the click
  EXPECT_EQ(sprite(), "ui/play.png");
  // The click sounds although the settling is still playing; unlike the hover sound, it is held
  // back only by a source that is already sounding, as the second click shows.
  EXPECT_EQ(sounding(), (std::vector<std::string>{"play_click.json"}));
  button->pointerDown();
  button->pointerUp();
  EXPECT_EQ(sounding().size(), 1u) << "a sounding source is not layered";
}

// Runs the two-page switcher on bare objects: the cursor is freed within the first frame, and each
// show call swaps which page is active.
TEST(Navigation, SwitchesPagesFreesThePointerAndLeaves) {
  Engine engine;
  Input input;
  input.install();
  // Starts from the opposite of what is expected, a locked and hidden cursor, so the checks after
  // the first frame prove that the component changed it.
  input.setCursorLocked(true);
  input.setCursorVisible(false);
  Object* root = Object::create("Menu");
  Object* menu = Object::create("MenuPage", root);
  Object* about = Object::create("AboutPage", root);
  about->setActive(false);
  auto* nav = root->addComponent<Navigation>();
  nav->menu = menu;
  nav->about = about;
  engine.frame(0.02);
  EXPECT_FALSE(input.cursorLocked());
  EXPECT_TRUE(input.cursorVisible());
  nav->showAbout();
  EXPECT_FALSE(menu->activeSelf());
  EXPECT_TRUE(about->activeSelf());
  nav->showMenu();
  EXPECT_TRUE(menu->activeSelf());
  EXPECT_FALSE(about->activeSelf());
  // Puts both pages up at once, a state the two show calls do not produce here, to tell "menu
  // already active, do nothing" from "always hide the about page".
  about->setActive(true);
  nav->showMenu();  // the menu is up already: the about page is left as it is
  EXPECT_TRUE(about->activeSelf());
  nav->ExitGame();
  EXPECT_TRUE(engine.application().quitRequested());
  // Takes the local Input out of use before it goes out of scope. The checks above are EXPECTs,
  // which do not end the test, so a failed one still reaches this line.
  input.uninstall();
}

TEST(ScreenFader, TakesTheSameFractionOfTheAlphaEachFrameWhateverItsLength) {
  Engine engine;
  Object* o = Object::create("Fader");
  auto* image = o->addComponent<Image>();
  image->color = {0.2f, 0.4f, 0.6f, 1};
  auto* fader = o->addComponent<ScreenFader>();
  fader->fader = image;
  fader->fadeSpeed = 0.5f;
  engine.frame(0.02);
  EXPECT_FLOAT_EQ(image->color.a, 0.5f);
  engine.frame(0.5);
  EXPECT_FLOAT_EQ(image->color.a, 0.25f);
  // Red and blue are compared exactly, since the fader must leave the colour channels untouched
  // and not merely close.
  EXPECT_EQ(image->color.r, 0.2f);
  EXPECT_EQ(image->color.b, 0.6f);
  // From 0.25 the step is 0.25 * 3 = 0.75, which would land on -0.5.
  fader->fadeSpeed = 3;  // overshoots below 0: held at 0, and stays there
  engine.frame(0.02);
  EXPECT_EQ(image->color.a, 0.0f);
  engine.frame(0.02);
  EXPECT_EQ(image->color.a, 0.0f);
}

}  // namespace
}  // namespace rr
