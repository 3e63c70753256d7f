/*
 * Turns pointer events into hover and press state, calls to the pointer handlers on the same
 * object, and clicks. A press counts only if the button accepts input at that moment, and a
 * release clicks only if that press is still held and the pointer is still over the button.
 * Handlers hear an event before the bindings run, so a handler that disables the button keeps the
 * bindings from running.
 */
#include "ui/button.h"

#include <exception>

#include "core/engine.h"
#include "core/object.h"
#include "scene/reflection.h"
#include "ui/pointer_handler.h"

using rr::Button;

RR_REFLECT(Button) {
  t.field("interactable", &Button::interactable);
  t.field("normalColor", &Button::normalColor);
  t.field("highlightedColor", &Button::highlightedColor);
  t.field("pressedColor", &Button::pressedColor);
  t.field("disabledColor", &Button::disabledColor);
  t.field("targetImage", &Button::targetImage);
  t.field("onClick", &Button::onClick);
  t.field("onPointerDown", &Button::onPointerDown);
  t.field("onPointerUp", &Button::onPointerUp);
}

namespace rr {

bool Button::acceptsInput() const { return interactable && enabled() && object().activeInHierarchy(); }

bool Button::click() {
  if (!acceptsInput()) return false;
  invokeBindings(onClick, *this, "onClick");
  listeners_.invoke("Button " + object().path());
  return true;
}

// Pointer handlers on the object hear every pointer event while it is active, so hover
// animations run on disabled buttons too.
template <class F>
void Button::forward(const char* what, F&& f) {
  if (!object().activeInHierarchy()) return;
  // Collected as Refs before the first call, because a handler may add, remove or switch off
  // components; each one is checked again just before its turn.
  std::vector<Ref<Component>> targets;
  for (const auto& c : object().components())
    if (dynamic_cast<PointerHandler*>(c.get())) targets.emplace_back(c.get());
  for (const Ref<Component>& ref : targets) {
    Component* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      f(*dynamic_cast<PointerHandler*>(c));
    } catch (...) {
      // One handler's exception is reported against that component and the rest still hear the
      // event.
      Engine::reportFailure(*c, what, std::current_exception());
    }
  }
}

void Button::pointerEnter() {
  if (!object().activeInHierarchy()) return;
  hovered_ = true;
  forward("pointer enter", [](PointerHandler& h) { h.onPointerEnter(); });
}

void Button::pointerExit() {
  if (!hovered_) return;
  hovered_ = false;
  forward("pointer exit", [](PointerHandler& h) { h.onPointerExit(); });
}

void Button::pointerDown() {
  if (!object().activeInHierarchy()) return;
  hovered_ = true;  // a touch lands on the button it presses
  forward("pointer down", [](PointerHandler& h) { h.onPointerDown(); });
  if (!acceptsInput()) return;
  pressed_ = true;
  invokeBindings(onPointerDown, *this, "onPointerDown");
}

void Button::pointerUp() {
  // The press is cleared before the early returns, so a release on an inactive object does not
  // leave the button pressed.
  bool wasPressed = pressed_;
  pressed_ = false;
  if (!object().activeInHierarchy()) return;
  forward("pointer up", [](PointerHandler& h) { h.onPointerUp(); });
  if (!wasPressed || !acceptsInput()) return;
  invokeBindings(onPointerUp, *this, "onPointerUp");
  // Sliding off before the release still runs the onPointerUp bindings but makes no click.
  if (hovered_) {
    forward("pointer click", [](PointerHandler& h) { h.onPointerClick(); });
    click();
  }
}

void Button::tap() {
  pointerEnter();
  pointerDown();
  pointerUp();
  pointerExit();
}

Color Button::tint() const {
  if (!interactable) return disabledColor;
  // A held button whose pointer has slid off shows normalColor, matching the release that would
  // not click.
  if (pressed_ && hovered_) return pressedColor;
  if (hovered_) return highlightedColor;
  return normalColor;
}

// Forgets hover and press, so a release arriving after the button is enabled again does not
// complete an old press.
void Button::onDisabled() {
  hovered_ = false;
  pressed_ = false;
}

}  // namespace rr
