#include "ui/ui_hit_test.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "ui_test_widgets.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {
namespace {

// An 800x600 canvas drawn on an 800x600 screen: one unit per pixel, y flipped.
class HitTest : public ::testing::Test {
 protected:
  HitTest() {
    canvas_ = Object::create("Canvas");
    canvas_->addComponent<Canvas>()->referenceResolution = {800, 600};
  }

  // A widget whose rect in canvas space is (x, y, w, h), bottom-left origin.
  Object* widget(const char* name, Object* parent, Rect r) {
    return placeWidget(Object::create(name, parent), r);
  }
  Button* button(const char* name, Object* parent, Rect r) {
    return addPlainButton(widget(name, parent, r));
  }
  // Screen points count from the top left.
  Button* pickAt(float x, float yFromBottom) { return UiHitTest::pick(engine_, {x, 600 - yFromBottom}, screen_); }

  Engine engine_;
  Vec2 screen_{800, 600};
  Object* canvas_ = nullptr;
};

TEST_F(HitTest, LaterSiblingsAndChildrenAreOnTop) {
  Button* back = button("Back", canvas_, {100, 100, 200, 200});
  Button* front = button("Front", canvas_, {200, 200, 200, 200});
  Button* child = button("Child", &back->object(), {10, 10, 50, 50});

  EXPECT_EQ(pickAt(250, 150), back);
  EXPECT_EQ(pickAt(250, 250), front);  // overlap: the later sibling
  EXPECT_EQ(pickAt(120, 120), child);  // a child covers its parent
  EXPECT_EQ(pickAt(50, 50), nullptr);
  EXPECT_EQ(pickAt(-5, 700), nullptr);

  front->object().setActive(false);
  EXPECT_EQ(pickAt(250, 250), back);
  back->setEnabled(false);  // its picture still covers, but nothing takes the press
  EXPECT_EQ(pickAt(250, 250), nullptr);
}

TEST_F(HitTest, LabelsPassThePressToTheirButtonAndPanelsShieldWhatIsBehind) {
  Button* play = button("Play", canvas_, {100, 100, 200, 80});
  Object* label = widget("Label", &play->object(), {0, 0, 200, 80});
  label->addComponent<Text>()->text = "Play";
  EXPECT_EQ(pickAt(150, 120), play);
  EXPECT_EQ(UiHitTest::pickTarget(engine_, {150, 600 - 120}, screen_), label);

  play->interactable = false;
  EXPECT_EQ(pickAt(150, 120), nullptr);
  play->interactable = true;

  Object* panel = widget("Panel", canvas_, {0, 0, 800, 600});
  auto* shade = panel->addComponent<Image>();
  EXPECT_EQ(pickAt(150, 120), nullptr);
  shade->raycastTarget = false;  // a see-through overlay lets presses through
  EXPECT_EQ(pickAt(150, 120), play);
  shade->raycastTarget = true;
  panel->setActive(false);
  EXPECT_EQ(pickAt(150, 120), play);

  // A slider's handle belongs to the slider, not to a button underneath.
  Object* slider = widget("Slider", &play->object(), {0, 0, 50, 50});
  slider->addComponent<Slider>();
  widget("Handle", slider, {0, 0, 10, 10})->addComponent<Image>();
  EXPECT_EQ(pickAt(105, 105), nullptr);
}

TEST_F(HitTest, HigherSortOrderCanvasIsOnTopAndScaleIsApplied) {
  Button* under = button("Under", canvas_, {0, 0, 400, 300});
  Object* overlay = Object::create("Overlay");
  auto* overlayCanvas = overlay->addComponent<Canvas>();
  overlayCanvas->referenceResolution = {800, 600};
  overlayCanvas->sortOrder = 5;
  Button* over = button("Over", overlay, {0, 0, 100, 100});
  EXPECT_EQ(pickAt(50, 50), over);
  overlayCanvas->sortOrder = -1;
  EXPECT_EQ(pickAt(50, 50), under);

  // On a 1600x1200 screen the same button covers twice the pixels.
  EXPECT_EQ(UiHitTest::pick(engine_, {700, 1200 - 500}, {1600, 1200}), under);
  EXPECT_EQ(UiHitTest::pick(engine_, {900, 1200 - 500}, {1600, 1200}), nullptr);
}

}  // namespace
}  // namespace rr
