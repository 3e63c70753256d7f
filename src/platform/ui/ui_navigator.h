#pragma once
// Keyboard and gamepad control of a screen of buttons. The arrow keys, Tab or the left
// stick move a selection to the nearest button in that direction; Return or Space
// (gamepad A) presses it; Escape (gamepad B) presses the first of `backButtons` that can be
// pressed. Only buttons a pointer could press count: one under a modal page is out of
// reach, so the selection stays on the page on top. Nothing happens while a text field
// has the keyboard.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "ui/button.h"

namespace rr {

class UiNavigator : public Component {
 public:
  std::vector<Ref<Button>> backButtons;  // in priority order: a modal's own back first
  float stickThreshold = 0.5f;           // how far the stick must lean to move once

  Button* selected() const { return selected_.get(); }
  // The selection of the first live navigator: what the desktop build rings.
  static Button* current();
  // A screen that is driven by buttons (a menu) is up: the desktop hides the on-screen stick.
  static bool anyLive();

  // The buttons under this object that can be pressed right now, in reading order.
  std::vector<Button*> reachable() const;
  // Moves the selection; `direction` in UI space (y up). With no selection, selects the
  // reachable button nearest the middle of the screen.
  void move(Vec2 direction);
  void select(Button* button);
  // Presses the selection, as a tap would.
  bool press();
  // Presses the first reachable back button.
  bool back();

 protected:
  void onFrame() override;
  void onDisabled() override;

 private:
  Vec2 screen() const;
  // Enabled, and what a pointer at its middle would press.
  bool canPress(Button& b) const;
  Ref<Button> selected_;
  Vec2 lastStick_{0, 0};
};

}  // namespace rr
