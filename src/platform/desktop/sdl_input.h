#pragma once
// Keyboard, mouse, gamepads and touch from SDL, as the input model's named axes and keys.
// WASD and the arrows steer ("Horizontal", "Vertical"), Space is "Jump", the mouse
// buttons are "Fire1" and "Fire2", mouse motion and touch drags are "Mouse X" and
// "Mouse Y", and Escape is the back key. Keys are rebound by Input's key map; moving and
// jumping follow it.
#include <SDL.h>

#include <bitset>
#include <map>
#include <string>

#include "input/virtual_joystick.h"
#include "input/input_source.h"

namespace rr {

class SdlInput : public InputSource {
 public:
  SdlInput();
  ~SdlInput() override;

  // Feed every SDL event here; `uiTookPointer` tells that the UI used a press.
  void handle(const SDL_Event& event, Vec2 windowSize, bool uiTookPointer);
  void poll(InputFrame& frame, double realDelta) override;

  VirtualJoystick& joystick() { return joystick_; }
  // Menus have no stick: while hidden it takes no presses and lets go of any it held.
  void showStick(bool shown);
  bool stickShown() const { return stickShown_; }
  // Pointer position in window points, y down (for the UI).
  Vec2 pointer() const { return pointer_; }
  bool pointerDown() const { return pointerDown_; }
  // Gamepad rumble for the haptics layer: strength 0..1 for `ms` milliseconds.
  void rumble(float strength, int ms);
  bool hasGamepad() const { return pad_ != nullptr; }
  // The key of an SDL key code; Key::None for keys the game does not name.
  static Key keyOf(SDL_Keycode code);
  // Honour the model's cursor flags.
  void applyCursor(bool locked, bool visible);

 private:
  void openPad(int index);

  std::bitset<kKeyCount> held_, tapped_;
  std::string text_;
  float mouseX_ = 0, mouseY_ = 0;  // motion since the last poll
  bool fire1_ = false, fire2_ = false;
  Vec2 pointer_{};
  bool pointerDown_ = false;
  bool stickShown_ = true;
  bool cursorLocked_ = false;
  VirtualJoystick joystick_;
  SDL_GameController* pad_ = nullptr;
};

}  // namespace rr
