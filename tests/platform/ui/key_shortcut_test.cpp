/*
 * Holds and releases scripted keys and checks that a KeyShortcut runs its down and up bindings
 * once for each change. Key state goes from script_ through input_ to the shortcut during a frame,
 * so a change counts once the next frame has run. The receiver records the calls in order.
 */
#include "ui/key_shortcut.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "core/log.h"
#include "core/object.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "scene/reflection.h"

namespace rr {
namespace {

class ShortcutReceiver : public Component {
 public:
  std::vector<std::string> calls;
  void Down() { calls.push_back("down"); }
  void Up() { calls.push_back("up"); }
};

}  // namespace
}  // namespace rr

using rr::ShortcutReceiver;
// The strings must match the operation names that SetUp puts into the bindings.
RR_REFLECT(ShortcutReceiver) {
  t.operation("Down", &ShortcutReceiver::Down);
  t.operation("Up", &ShortcutReceiver::Up);
}

namespace rr {
namespace {

class KeyShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.addSystem(&input_);
    input_.addSource(script_);
    input_.install();
    Object* o = Object::create("Shortcuts");
    receiver_ = o->addComponent<ShortcutReceiver>();
    shortcut_ = o->addComponent<KeyShortcut>();
    shortcut_->key = "Q";
    shortcut_->onKeyDown.push_back(ButtonBinding{receiver_, "Down", {}});
    shortcut_->onKeyUp.push_back(ButtonBinding{receiver_, "Up", {}});
  }
  void frame() { engine_.frame(0.02); }

  LogCapture log_;
  Engine engine_;
  Input input_;
  ScriptedInput script_;
  ShortcutReceiver* receiver_ = nullptr;
  KeyShortcut* shortcut_ = nullptr;
};

TEST_F(KeyShortcutTest, PressAndReleaseEachRunTheirBindingsOnce) {
  frame();
  script_.holdKey(Key::Q);
  frame();
  // Q stays held over these frames; the binding must not run again for them.
  frame();
  frame();
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"down"}));
  script_.releaseKey(Key::Q);
  frame();
  frame();
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"down", "up"}));
  script_.holdKey(Key::E);  // another key: nothing
  frame();
  EXPECT_EQ(receiver_->calls.size(), 2u);
}

TEST_F(KeyShortcutTest, UnknownKeyNameWarnsAndDoesNothingUntilFixed) {
  // Set before the first frame, so the shortcut never sees the valid "Q" from SetUp.
  shortcut_->key = "Hyper";
  frame();
  EXPECT_TRUE(log_.contains("KeyShortcut on Shortcuts: no key is called \"Hyper\""));
  script_.holdKey(Key::Q);
  frame();
  EXPECT_TRUE(receiver_->calls.empty());
  shortcut_->key = "Q";  // renamed at run time: picked up on the next frame
  script_.releaseKey(Key::Q);
  frame();
  script_.holdKey(Key::Q);
  frame();
  // "up" comes first: the release falls in the frame that picks up the new name, and it counts
  // although its press was never reported.
  EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"up", "down"}));
}

}  // namespace
}  // namespace rr
