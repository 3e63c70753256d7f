#pragma once
// Implemented by components that react to the pointer on a widget's object (hover and
// press animations, sounds). The widget forwards each pointer event to every such
// component on its object while the object is active, whether or not it is interactable.
namespace rr {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerEnter() {}
  virtual void onPointerExit() {}
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerClick() {}
};

}  // namespace rr
