/*
 * Drives button selection by keyboard and stick through whole engine frames, then checks the
 * switch that shows and hides a page. The fixture feeds scripted keys and axes to the input
 * system, runs a frame, and lets the navigator on the canvas act on them. Results are read from
 * the navigator's selection, the buttons' hovered state and the list of clicked names. The tests
 * depend on the positions of the three buttons, so moving one changes which button is nearest.
 */
#include "ui/ui_navigator.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "ui_test_widgets.h"
#include "core/log.h"
#include "input/input.h"
#include "input/scripted_input.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/input_field.h"
#include "ui/panel_switch.h"
#include "ui/rect_transform.h"

namespace rr {
namespace {

// An 800x600 screen of three buttons:   Top-left  Top-right
//                                       Bottom-left
class Navigator : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.addSystem(&input_);
    input_.addSource(script_);
    input_.install();
    canvas_ = Object::create("Canvas");
    canvas_->addComponent<Canvas>()->referenceResolution = {800, 600};
    canvas_->addComponent<RectTransform>();
    nav_ = canvas_->addComponent<UiNavigator>();
    topLeft_ = button("TopLeft", canvas_, {100, 400, 150, 100});
    topRight_ = button("TopRight", canvas_, {500, 400, 150, 100});
    bottomLeft_ = button("BottomLeft", canvas_, {100, 100, 150, 100});
    // One frame runs before any key is sent, so the tests start from a canvas that has already
    // been updated.
    frame();
  }
  Object* widget(const char* name, Object* parent, Rect r) {
    return placeWidget(Object::create(name, parent), r);
  }
  Button* button(const char* name, Object* parent, Rect r) {
    Button* b = addPlainButton(widget(name, parent, r));
    // The listener keeps the bare name pointer, so the name must outlive the button; the tests
    // pass string literals.
    b->addListener([this, name] { clicks_.push_back(name); });
    return b;
  }
  void press(Key k) {
    script_.pressKey(k);
    frame();
    frame();  // the key comes up again
  }
  void frame() { engine_.frame(0.02); }

  LogCapture log_;
  Engine engine_;
  Input input_;
  ScriptedInput script_;
  Object* canvas_ = nullptr;
  UiNavigator* nav_ = nullptr;
  Button *topLeft_ = nullptr, *topRight_ = nullptr, *bottomLeft_ = nullptr;
  std::vector<std::string> clicks_;
};

TEST_F(Navigator, ArrowsMoveToTheNearestButtonThatWayAndReturnPressesIt) {
  EXPECT_EQ(nav_->selected(), nullptr);
  // The middle is (400, 300). TopRight's centre (575, 450) is 175 across and 150 up from it, while
  // the other two are 225 across and 150 up or down, so TopRight wins.
  press(Key::Return);  // nothing lit: the one nearest the middle
  EXPECT_EQ(clicks_, (std::vector<std::string>{"TopRight"}));
  EXPECT_TRUE(topRight_->hovered()) << "the selection stays lit after the press";
  press(Key::Right);  // nothing further right
  EXPECT_EQ(nav_->selected(), topRight_);
  press(Key::Left);
  EXPECT_EQ(nav_->selected(), topLeft_);
  press(Key::Right);
  EXPECT_EQ(nav_->selected(), topRight_);
  press(Key::Down);
  EXPECT_EQ(nav_->selected(), bottomLeft_);
  EXPECT_FALSE(topRight_->hovered());
  press(Key::Space);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"TopRight", "BottomLeft"}));
  press(Key::Tab);  // reading order wraps round
  EXPECT_EQ(nav_->selected(), topLeft_);
}

TEST_F(Navigator, TheStickMovesOncePerLean) {
  nav_->select(topLeft_);
  script_.setAxis("Horizontal", 1);
  frame();
  frame();
  frame();
  EXPECT_EQ(nav_->selected(), topRight_);
  // The stick has to return to rest for a frame before the next lean counts as a new move.
  script_.setAxis("Horizontal", 0);
  frame();
  script_.setAxis("Vertical", -1);
  frame();
  EXPECT_EQ(nav_->selected(), bottomLeft_) << "down from the right goes to the only button below";
}

TEST_F(Navigator, AModalPageKeepsTheSelectionAndEscapeOnTop) {
  nav_->select(topLeft_);
  Object* modal = widget("Modal", canvas_, {0, 0, 800, 600});
  modal->addComponent<Image>();  // the dimmed screen takes every hit outside the card
  Button* close = button("Close", modal, {600, 500, 80, 80});
  Button* ok = button("Ok", modal, {350, 250, 100, 100});
  // Both are listed, but Escape clicks one that can be reached: Close while the modal covers
  // TopRight, and TopRight once the modal and its Close are inactive.
  nav_->backButtons = {close, topRight_};
  frame();
  EXPECT_EQ(nav_->reachable(), (std::vector<Button*>{close, ok}));
  EXPECT_EQ(nav_->selected(), nullptr) << "the page on top took the selection away";
  EXPECT_FALSE(topLeft_->hovered());
  press(Key::Left);
  EXPECT_EQ(nav_->selected(), ok) << "first move lights the button nearest the middle";
  press(Key::Escape);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Close"}));

  modal->setActive(false);
  press(Key::Escape);  // the page's own back is reachable again
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Close", "TopRight"}));
  EXPECT_EQ(nav_->selected(), nullptr) << "a selection that went out of reach is dropped";
}

TEST_F(Navigator, NothingMovesWhileATextFieldHasTheKeyboard) {
  auto* field = widget("Name", canvas_, {300, 250, 200, 60})->addComponent<InputField>();
  nav_->select(topLeft_);
  field->focus();
  // Neither the move nor the press may get through: Right would select TopRight and Return would
  // add a click.
  press(Key::Right);
  press(Key::Return);
  EXPECT_EQ(nav_->selected(), topLeft_);
  EXPECT_TRUE(clicks_.empty());
  field->endEdit();
  press(Key::Right);
  EXPECT_EQ(nav_->selected(), topRight_);
}

TEST(PanelSwitch, ShowsHidesAndTogglesItsTarget) {
  LogCapture log;
  Engine engine;
  Object* page = Object::create("Settings");
  page->setActive(false);
  auto* sw = Object::create("Gear")->addComponent<PanelSwitch>();
  sw->target = page;
  sw->Show();
  EXPECT_TRUE(page->activeSelf());
  sw->Toggle();
  EXPECT_FALSE(page->activeSelf());
  // The page is off here, so this turns it on and the Hide after it has something to do.
  sw->Toggle();
  sw->Hide();
  EXPECT_FALSE(page->activeSelf());
  // A switch with no target logs a message naming its object and the operation, and carries on.
  sw->target = nullptr;
  sw->Show();
  EXPECT_TRUE(log.contains("PanelSwitch on Gear: Show without a target"));
}

}  // namespace
}  // namespace rr
