// What the bot's hands can reach: only buttons and fields a finger could press, and the
// stick turned by the view; and a counter it reads off the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "app/bot/hands.h"
#include "app/bot/senses.h"
#include "core/engine.h"
#include "../platform/ui/ui_test_widgets.h"
#include "input/input_frame.h"
#include "input/scripted_input.h"
#include "render/camera.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

namespace rr {
namespace {

// The members are built in the order they are declared: senses_ needs engine_, and hands_ needs
// both input_ and senses_, so that order must stay.
class BotHands : public ::testing::Test {
 protected:
  BotHands() {
    canvas_ = engine_.createObject("Canvas");
    // The canvas uses the same size as the bot's screen, so widget rectangles are given directly
    // in the units the bot sees.
    canvas_->addComponent<Canvas>()->referenceResolution = {Senses::kScreenWidth, Senses::kScreenHeight};
  }
  Object* widget(const char* name, Object* parent, Rect r) {
    return placeWidget(engine_.createObject(name, parent), r);
  }
  // Each press adds the button's name to clicks_, so an unwanted second press would show up as
  // "SaveSave".
  Button* button(const char* name, Object* parent, Rect r) {
    Button* b = addPlainButton(widget(name, parent, r));
    b->addListener([this, name] { clicks_ += name; });
    return b;
  }
  // Polls a fresh frame each time. An axis missing from the frame reads as 0, the same as a stick
  // at rest.
  float axis(const char* name) {
    InputFrame f;
    input_.poll(f, 0.02);
    auto it = f.axes().find(name);
    return it == f.axes().end() ? 0 : it->second;
  }

  Engine engine_;
  ScriptedInput input_;
  Senses senses_{engine_};
  Hands hands_{input_, senses_};
  Object* canvas_ = nullptr;
  std::string clicks_;
};

// Each obstacle is lifted before the next is set, so every refusal has one cause. clicks_ still
// holds a single "Save" at the end, which shows that a refused tap presses nothing.
TEST_F(BotHands, PressOnlyWhatAFingerCouldPress) {
  Button* save = button("Save", canvas_, {100, 100, 300, 100});
  EXPECT_TRUE(hands_.tap("Canvas/Save"));
  EXPECT_EQ(clicks_, "Save");

  // Added after the button on the same canvas and as large as the screen, so its image lies over
  // the button and takes the touch.
  Object* cover = widget("Cover", canvas_, {0, 0, 1920, 1080});
  cover->addComponent<Image>();
  EXPECT_FALSE(hands_.tap("Canvas/Save")) << "behind a panel";
  cover->setActive(false);
  save->interactable = false;
  EXPECT_FALSE(hands_.tap("Canvas/Save")) << "greyed out";
  save->interactable = true;
  save->object().setActive(false);
  EXPECT_FALSE(hands_.tap("Canvas/Save")) << "hidden";
  EXPECT_FALSE(hands_.tap("Canvas/Nowhere"));
  EXPECT_EQ(clicks_, "Save");
}

TEST_F(BotHands, TypesIntoAFieldItCanPressAndTheFieldKeepsItsRules) {
  Object* o = widget("Age", canvas_, {100, 400, 300, 80});
  auto* field = o->addComponent<InputField>();
  field->contentType = ContentType::IntegerNumber;
  // Starting text that typing must replace: adding to it would give "712".
  field->setText("7");
  EXPECT_TRUE(hands_.type("Canvas/Age", "12a"));
  EXPECT_EQ(field->text(), "12") << "what was there is replaced; the field drops the letter";
  EXPECT_FALSE(field->isFocused()) << "the edit ends";

  // The cover hides the field as it would a button, so typing is refused and the earlier text
  // stays.
  widget("Cover", canvas_, {0, 0, 1920, 1080})->addComponent<Image>();
  EXPECT_FALSE(hands_.type("Canvas/Age", "30"));
  EXPECT_EQ(field->text(), "12");
}

// A counter on the screen is read as a whole number, and only while it shows.
TEST_F(BotHands, ACounterIsReadOnlyAsTheWholeNumberItShows) {
  Text* text = widget("Killed", canvas_, {0, 0, 100, 50})->addComponent<Text>();
  // An empty result differs from zero: "0" reads as 0, while "" has no number. "3/5" starts with a
  // digit but is refused, as the whole text must be the number.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"3", 3}, {"12", 12}, {"0", 0}, {"", std::nullopt}, {"3/5", std::nullopt}, {"x", std::nullopt}};
  for (const auto& [shown, read] : cases) {
    text->text = shown;
    EXPECT_EQ(senses_.number("Canvas/Killed"), read) << '"' << shown << '"';
  }
  text->text = "4";
  // The text "4" is readable, so the empty result comes from hiding alone.
  text->object().setActive(false);
  EXPECT_EQ(senses_.number("Canvas/Killed"), std::nullopt) << "a hidden counter says nothing";
  EXPECT_EQ(senses_.number("Canvas/Nothing"), std::nullopt);
}

// Directions are given in the world and the stick is relative to the view. At yaw 90 the view
// looks along +x with -z to its right, so walking along +z means pushing left, -1.
TEST_F(BotHands, TheStickIsTurnedByTheView) {
  Object* view = engine_.createObject("Main Camera");
  view->setTag("MainCamera");
  view->addComponent<Camera>();
  // The values also fix the scale: a diagonal gives -1 on both axes, not 0.71, and a direction of
  // length 2 still gives 1.
  struct Case {
    float yaw;
    Vec3 direction;
    float horizontal, vertical;
  };
  // The view looking along +z, then turned to look along +x (yaw 90) and pitched down.
  const Case cases[] = {
      {0, {0, 0, 1}, 0, 1}, {0, {1, 0, 0}, 1, 0}, {0, {-1, 0, -1}, -1, -1}, {0, {1, 0, 0.5f}, 1, 0.5f},
      {90, {1, 0, 0}, 0, 1}, {90, {0, 0, 1}, -1, 0}, {90, {0, 0, -2}, 1, 0},
  };
  for (const Case& c : cases) {
    // The pitch of 25 degrees must not weaken the stick: without flattening the view's forward
    // direction, a full push would come out near 0.91.
    view->transform().setEulerAngles({25, c.yaw, 0});
    hands_.walk(c.direction);
    EXPECT_NEAR(axis("Horizontal"), c.horizontal, 1e-4f) << c.yaw << " " << c.direction.x << "," << c.direction.z;
    EXPECT_NEAR(axis("Vertical"), c.vertical, 1e-4f) << c.yaw << " " << c.direction.x << "," << c.direction.z;
  }
  hands_.walk({0, 1, 0});  // nothing on the ground: the stick is let go
  // The last case left this axis at 1, so a 0 here shows that the stick was really released.
  EXPECT_EQ(axis("Horizontal"), 0);
  EXPECT_EQ(axis("Vertical"), 0);
}

}  // namespace
}  // namespace rr
