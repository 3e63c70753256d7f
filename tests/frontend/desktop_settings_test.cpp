/*
 * Checks that key bindings, full screen, vertical sync and master volume take effect, are stored,
 * and come back after a restart. A Session loads a small JSON scene into a headless game over a
 * data folder, and a test restarts the game by ending one Session and building another on the same
 * folder. What must survive therefore passes through the store, while the fixture's display stays
 * the same across both runs. Key tests press keys and count the probe's bumps or read the key map,
 * and the page tests drive the panel and read its texts. The last test compares the menu's scene
 * file with the list of actions.
 */
#include "frontend/desktop_settings.h"
#include "frontend/desktop_settings_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "../app/probe_component.h"
#include "../app/scenario_test_support.h"
#include "app/headless.h"
#include "core/log.h"
#include "input/key_map.h"
#include "render/display.h"
#include "scene/asset_ref.h"

namespace rr {
namespace {

// The start scene's settings, and the left arm's key as the desktop scenes bind it: "Q"
// bumps the probe.
const char* kScene = R"({"objects": [
  {"name": "Settings", "components": [{"type": "DesktopSettings", "fields": {"audioMixer": "audio/GameMixer.json"}}]},
  {"name": "Arm", "components": [{"type": "ScenarioProbe", "id": "probe"},
    {"type": "KeyShortcut", "fields": {"key": "Q", "onKeyDown": [{"target": {"ref": "probe"}, "operation": "Bump"}]}}]}
]})";

// One run of the game on the data folder `data`; a second one on the same folder is a restart.
struct Session {
  HeadlessGame game;
  // Assets and the data folder are opened before the scene loads, because its DesktopSettings
  // component names a mixer asset and reads stored values. One frame is then run, so a test starts
  // with the scene already under way.
  explicit Session(const std::string& data, const char* scene = kScene) {
    std::string error;
    EXPECT_TRUE(game.openAssets(RR_ASSETS_DIR, error)) << error;
    EXPECT_TRUE(game.openData(data, error)) << error;
    auto list = game.engine().scenes().buildList();
    // The scene joins the existing build list instead of replacing it, and the name must match the
    // one given to addText and loadImmediately below.
    list.push_back("Keys");
    game.engine().scenes().setBuildList(list);
    game.scenes().addText("Keys", scene);
    EXPECT_TRUE(game.engine().scenes().loadImmediately("Keys"));
    game.engine().frame(0.02);
  }
  // The instance is static and would outlive this run. A destructor's body runs before its members
  // are destroyed, so it is let go while the game still exists, and a later Session in the same
  // test starts without it.
  ~Session() { DesktopSettings::instance.reset(); }
  // Valid only while a loaded scene has set the instance, since the pointer is dereferenced
  // unchecked.
  DesktopSettings& settings() { return *DesktopSettings::instance; }
  // Bumps of the left arm's action after pressing `key`.
  int press(Key key) {
    // Works only with a scene that holds a ScenarioProbe, as kScene does and kPage does not. The
    // result is a difference, so bumps from earlier presses in the same run do not count.
    auto* probe = game.engine().findFirst<ScenarioProbe>();
    const int before = probe->counter;
    game.input().pressKey(key);
    game.engine().frame(0.02);
    game.engine().frame(0.02);
    return probe->counter - before;
  }
};

// Sessions are locals of the test bodies, so they end before TearDown uninstalls the display. The
// display is a member and keeps its state from one Session to the next within a test.
struct DesktopSettingsTest : ::testing::Test {
  testing::TempDir dir;
  KeptDisplay display;
  void SetUp() override {
    Display::install(&display);
    Log::setConsole(false);
  }
  void TearDown() override {
    Log::setConsole(true);
    Display::uninstall(&display);
  }
  // Gives the same path on each call within a test, which is what makes a second Session a
  // restart. Another test gets its own fixture object and so its own folder.
  std::string data() const { return dir.path() + "/data"; }
};

TEST_F(DesktopSettingsTest, ARebindingDrivesItsActionAndSurvivesARestart) {
  {
    // The inner scope ends this run before the restarted one opens the same folder.
    Session run(data());
    EXPECT_EQ(run.press(Key::Q), 1);
    std::string message;
    ASSERT_TRUE(run.settings().Rebind("LeftArm", Key::Z, message)) << message;
    EXPECT_EQ(message, "Left arm on/off: Z");
    EXPECT_EQ(run.press(Key::Z), 1) << "the new key does what Q did";
    EXPECT_EQ(run.press(Key::Q), 0) << "and Q no longer does";
    EXPECT_EQ(run.game.store().getString("DesktopKey.LeftArm"), "Z");
  }
  Session restarted(data());
  EXPECT_EQ(restarted.settings().keyOf("LeftArm"), Key::Z);
  EXPECT_EQ(restarted.press(Key::Z), 1);
  EXPECT_EQ(restarted.press(Key::Q), 0);

  // Q is free again, so another action may take it; both moves hold.
  std::string message;
  ASSERT_TRUE(restarted.settings().Rebind("RightArm", Key::Q, message)) << message;
  EXPECT_EQ(restarted.press(Key::Z), 1);
  // The map leads from the key pressed to the default key whose work it does: Q now acts as E, the
  // right arm's own key. E itself leads to None, because its action has moved away and no other
  // took it.
  EXPECT_EQ(restarted.game.inputSystem().keyMap().logicalOf(Key::Q), Key::E);
  EXPECT_EQ(restarted.game.inputSystem().keyMap().logicalOf(Key::E), Key::None);

  // Both moves are undone together: Q, held by the right arm until now, works the left arm again.
  restarted.settings().ResetKeys();
  EXPECT_EQ(restarted.press(Key::Q), 1);
  EXPECT_EQ(restarted.press(Key::Z), 0);
}

TEST_F(DesktopSettingsTest, AKeyBoundTwiceIsRefusedWithAMessageAndNothingChanges) {
  Session run(data());
  // Three keys already taken by another action, one key that may not be bound at all, and one
  // unknown action. Each refusal has its own message.
  struct Case {
    const char* action;
    Key key;
    const char* message;
  } cases[] = {
      {"LeftArm", Key::E, "E is already bound to Right arm on/off"},
      {"Jump", Key::W, "W is already bound to Move forward"},
      {"Back", Key::F3, "F3 is already bound to Frame statistics"},
      {"Jump", Key::Mouse0, "Mouse0 cannot be bound: it holds a hand"},
      {"Fly", Key::J, "There is no action \"Fly\""},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_FALSE(run.settings().Rebind(c.action, c.key, message)) << c.action;
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(run.settings().keyOf("LeftArm"), Key::Q);
  EXPECT_EQ(run.settings().keyOf("Jump"), Key::Space);
  // An empty map means that no key is moved from its default, so a refused rebinding must leave no
  // entry behind.
  EXPECT_TRUE(run.game.inputSystem().keyMap().empty());
  // rfind with position 0 can match only at the start, so this checks that no stored key begins
  // with the prefix.
  for (const StoreEntry& e : run.game.store().entries()) EXPECT_NE(e.key.rfind("DesktopKey.", 0), 0u) << e.key;

  // Through a scene binding the refusal is a warning the trace shows.
  LogCapture log;
  // A scene binding passes a single string, so action and key come joined by a colon. The second
  // call leaves out the key and gets a warning about the form instead.
  run.settings().RebindKey("LeftArm:E");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "DesktopSettings: E is already bound to Right arm on/off"));
  run.settings().RebindKey("LeftArm");
  EXPECT_TRUE(log.contains(LogLevel::Warning, "DesktopSettings: \"LeftArm\" is not an action and a key (\"Jump:J\")"));
}

TEST_F(DesktopSettingsTest, MovingFollowsTheKeysAsRebound) {
  Session run(data());
  std::string message;
  ASSERT_TRUE(run.settings().Rebind("MoveForward", Key::I, message)) << message;
  ASSERT_TRUE(run.settings().Rebind("Jump", Key::J, message)) << message;
  const KeyMap& map = run.game.inputSystem().keyMap();
  auto axes = [&](std::initializer_list<Key> pressed) {
    std::bitset<kKeyCount> held;
    for (Key k : pressed) held.set(static_cast<size_t>(k));
    InputFrame frame;
    deriveKeyboardAxes(map.apply(held), frame);
    return std::make_pair(frame.axes().at("Vertical"), frame.axes().at("Jump"));
  };
  EXPECT_EQ(axes({Key::I}), std::make_pair(1.0f, 0.0f));
  EXPECT_EQ(axes({Key::W}), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(axes({Key::Up, Key::J}), std::make_pair(1.0f, 1.0f)) << "the second key and the new jump";
  // Space no longer jumps once Jump has moved to J, while S was not rebound and still gives -1.
  EXPECT_EQ(axes({Key::Space, Key::S}), std::make_pair(-1.0f, 0.0f));
}

TEST_F(DesktopSettingsTest, FullScreenVerticalSyncAndVolumePersist) {
  auto master = [] {
    // Starts at 1, a value no check here expects, so a level that was never written cannot pass
    // for 0 dB.
    float db = 1;
    EXPECT_TRUE(AssetRef<AudioMixer>("audio/GameMixer.json").get()->getFloat("Master", db));
    return db;
  };
  {
    Session run(data());
    EXPECT_FALSE(display.fullScreen()) << "a window at first";
    EXPECT_TRUE(display.vSync());
    EXPECT_FLOAT_EQ(master(), 0);
    run.settings().ToggleFullScreen();
    run.settings().ToggleVSync();
    run.settings().SetMasterVolume(0.5f);
    EXPECT_TRUE(display.fullScreen());
    EXPECT_FALSE(display.vSync());
    // Half volume in decibels is 20 * log10(0.5), about -6.02.
    EXPECT_NEAR(master(), -6.02f, 0.01f);
  }
  // The display outlives the first run, so it is put back to a window with sync on. The values
  // seen after the restart can then come only from the store.
  display.setFullScreen(false);
  display.setVSync(true);
  {
    Session restarted(data());
    EXPECT_TRUE(restarted.settings().fullScreen);
    EXPECT_TRUE(display.fullScreen());
    EXPECT_FALSE(display.vSync());
    EXPECT_FLOAT_EQ(restarted.settings().masterVolume, 0.5f);
    EXPECT_NEAR(master(), -6.02f, 0.01f);
    restarted.settings().SetMasterVolume(0);
    // The logarithm of 0 has no finite value, so silence is the mixer's lowest level.
    EXPECT_EQ(master(), AudioMixer::kMinDecibels) << "0 is silence";
    restarted.settings().SetMasterVolume(1);
  }
}

TEST_F(DesktopSettingsTest, StoredKeysThatCannotBeUsedFallBackWithAWarning) {
  {
    Session run(data());
    // Written straight to the store, past the checks in Rebind, which would refuse both an unknown
    // key and a doubled one.
    run.game.store().setString("DesktopKey.Jump", "Banana");
    run.game.store().setString("DesktopKey.LeftArm", "K");
    run.game.store().setString("DesktopKey.RightArm", "K");
  }
  // The capture must exist before the Session, because the warnings are logged while its
  // constructor loads the scene.
  LogCapture log;
  Session run(data());
  EXPECT_EQ(run.settings().keyOf("Jump"), Key::Space);
  EXPECT_TRUE(log.contains(LogLevel::Warning, "DesktopSettings: stored key \"Banana\" for Jump is not a key; Space it is"));
  EXPECT_EQ(run.settings().keyOf("LeftArm"), Key::K);
  EXPECT_EQ(run.settings().keyOf("RightArm"), Key::E) << "the second of a doubled key goes back to its own";
  EXPECT_TRUE(log.contains(LogLevel::Warning,
                           "DesktopSettings: K is stored for both LeftArm and RightArm; RightArm goes back to E"));
}

// The page: settings, two key rows, the volume slider bound to the page, and texts.
const char* kPage = R"({"objects": [
  {"name": "Settings", "components": [{"type": "DesktopSettings", "fields": {"audioMixer": "audio/GameMixer.json"}}]},
  {"name": "Page", "components": [
    {"type": "DesktopSettingsPanel", "id": "page", "fields": {
      "fullScreenText": {"ref": "full"}, "vSyncText": {"ref": "sync"}, "volumeSlider": {"ref": "volume"},
      "volumeText": {"ref": "volumeText"}, "messageText": {"ref": "message"}, "gamepadText": {"ref": "pad"},
      "keyRows": [{"action": "Jump", "label": {"ref": "jumpLabel"}, "key": {"ref": "jumpKey"}},
                  {"action": "LeftArm", "label": {"ref": "armLabel"}, "key": {"ref": "armKey"}}]}}],
   "children": [
    {"name": "Full", "components": [{"type": "Text", "id": "full"}]},
    {"name": "Sync", "components": [{"type": "Text", "id": "sync"}]},
    {"name": "Volume", "components": [{"type": "Slider", "id": "volume", "fields": {
       "onValueChanged": [{"target": {"ref": "page"}, "operation": "OnMasterVolumeChange"}]}}]},
    {"name": "VolumeText", "components": [{"type": "Text", "id": "volumeText"}]},
    {"name": "Message", "components": [{"type": "Text", "id": "message"}]},
    {"name": "Pad", "components": [{"type": "Text", "id": "pad"}]},
    {"name": "JumpLabel", "components": [{"type": "Text", "id": "jumpLabel"}]},
    {"name": "JumpKey", "components": [{"type": "Text", "id": "jumpKey"}]},
    {"name": "ArmLabel", "components": [{"type": "Text", "id": "armLabel"}]},
    {"name": "ArmKey", "components": [{"type": "Text", "id": "armKey"}]}]}
]})";

TEST_F(DesktopSettingsTest, ThePageRebindsWithTheNextKeyAndSaysWhyItRefuses) {
  Session run(data(), kPage);
  auto* page = run.game.engine().findFirst<DesktopSettingsPanel>();
  ASSERT_NE(page, nullptr);
  // Looks the object up and copies its text on each call, so a check sees the current words. The
  // name must be that of an object under Page.
  auto text = [&](const char* name) { return run.game.engine().scenes().activeScene()->find(std::string("Page/") + name)->getComponent<Text>()->text; };
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) run.game.engine().frame(0.02);
  };
  EXPECT_EQ(text("JumpLabel"), "Jump");
  EXPECT_EQ(text("JumpKey"), "Space");
  EXPECT_EQ(text("ArmKey"), "Q");
  EXPECT_EQ(text("Full"), "Window");
  EXPECT_EQ(text("Sync"), "Vertical sync: on");
  EXPECT_EQ(text("VolumeText"), "Volume: 100%");
  EXPECT_NE(text("Pad").find("A: jump"), std::string::npos);

  // This only starts the listening; the binding is made in a later frame, when a key arrives.
  page->Rebind("Jump");
  EXPECT_EQ(text("Message"), "Press a key for Jump");
  EXPECT_EQ(text("JumpKey"), "...");
  frames(3);
  EXPECT_EQ(page->listening, "Jump") << "still waiting: no key yet";
  EXPECT_TRUE(run.game.inputSystem().keysCaptured()) << "the page has the keyboard";
  run.game.input().pressKey(Key::J);
  // The frame that sees J ends the listening but keeps the key from the game, so choosing a key
  // does not also trigger its action. The keyboard is checked as released one frame later.
  frames(1);
  EXPECT_EQ(page->listening, "");
  EXPECT_FALSE(run.game.inputSystem().getKeyDown(Key::J)) << "the key chosen does nothing else";
  frames(1);
  EXPECT_FALSE(run.game.inputSystem().keysCaptured());
  EXPECT_EQ(text("Message"), "Jump: J");
  EXPECT_EQ(text("JumpKey"), "J");
  EXPECT_EQ(run.game.store().getString("DesktopKey.Jump"), "J");

  page->Rebind("LeftArm");
  run.game.input().pressKey(Key::E);
  frames(2);
  EXPECT_EQ(text("Message"), "E is already bound to Right arm on/off");
  EXPECT_EQ(text("ArmKey"), "Q");
  EXPECT_EQ(run.settings().keyOf("LeftArm"), Key::Q);

  // The slider reaches the settings through its onValueChanged binding to the page. The volume is
  // stored as a whole percentage, so 0.25 becomes 25.
  run.game.engine().scenes().activeScene()->find("Page/Volume")->getComponent<Slider>()->setValue(0.25f);
  EXPECT_FLOAT_EQ(run.settings().masterVolume, 0.25f);
  EXPECT_EQ(text("VolumeText"), "Volume: 25%");
  EXPECT_EQ(run.game.store().getInt("DesktopMasterVolume"), 25);
  page->ToggleFullScreen();
  EXPECT_EQ(text("Full"), "Full screen");
  page->ResetKeys();
  EXPECT_EQ(text("JumpKey"), "Space");
}

// The menu's page, as the scene script writes it, offers every desktop key.
TEST(DesktopSettingsPage, TheMenuListsEveryDesktopKey) {
  std::string text;
  ASSERT_TRUE(Assets::readFile(std::string(RR_ASSETS_DIR) + "/scenes/Menu.json", text));
  std::vector<std::string> listed;
  // A std::function, because the lambda calls itself for the children. Objects without components
  // or children yield empty arrays and are simply passed over.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "DesktopSettingsPanel")
        for (const auto& row : c["fields"]["keyRows"]) listed.push_back(row["action"]);
    for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
  };
  const nlohmann::json doc = nlohmann::json::parse(text);
  for (const auto& o : doc["objects"]) walk(o);
  std::vector<std::string> all;
  for (const KeyAction& a : DesktopSettings::actions()) all.push_back(a.name);
  std::sort(listed.begin(), listed.end());
  std::sort(all.begin(), all.end());
  // Both lists are sorted, so the order of the rows is free, but a missing, extra or repeated
  // action fails.
  EXPECT_EQ(listed, all);
}

}  // namespace
}  // namespace rr
