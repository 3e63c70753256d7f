#pragma once
// A pressable widget. Scene data binds operations to its click (and to pointer down and
// up, for hold-style controls); game code can add listeners at run time. A button that
// is not interactable, is disabled or whose object is inactive ignores clicks and presses.
#include <functional>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "ui/button_binding.h"
#include "ui/image.h"
#include "ui/ui_event.h"

namespace rr {

class Button : public Component {
 public:
  bool interactable = true;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Ref<Image> targetImage;  // the picture the state colours tint
  std::vector<ButtonBinding> onClick;
  std::vector<ButtonBinding> onPointerDown;
  std::vector<ButtonBinding> onPointerUp;

  // Interactable, enabled and active in the hierarchy.
  bool acceptsInput() const;

  // Runs the click bindings in order, then the run-time listeners. False when the button
  // ignored the click.
  bool click();
  void addListener(std::function<void()> listener) { listeners_.addListener(std::move(listener)); }
  void removeAllListeners() { listeners_.removeAllListeners(); }

  // Pointer events, as the desktop or a touch layer reports them. A release over the
  // button that was pressed on it clicks it.
  void pointerEnter();
  void pointerExit();
  void pointerDown();
  void pointerUp();
  // A whole tap: enter, down, up (which clicks), exit.
  void tap();

  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }
  // The colour for the current state; the drawing layer multiplies `targetImage` by it.
  Color tint() const;

 protected:
  void onDisabled() override;

 private:
  template <class F>
  void forward(const char* what, F&& f);

  UiEvent<> listeners_;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace rr
