/*
 * Gathers SDL events into state between frames, then hands that state to the game's InputFrame.
 * handle takes one event at a time and poll empties the result into a frame: held keys and buttons
 * last until their release event, while taps, look motion and typed text add up and are cleared by
 * poll once passed on. Mouse and fingers share the on-screen stick by pointer id, and one game
 * controller is read directly at poll time.
 */
#include "desktop/sdl_input.h"

#include <cmath>

#include "input/input.h"
#include "input/key_map.h"

namespace rr {

namespace {
constexpr float kMouseScale = 0.1f;   // pixels to axis units, as a desktop engine reports them
constexpr float kTouchScale = 0.25f;  // a drag across the screen turns the view about once
constexpr float kStickDead = 0.2f;

// Values inside the dead zone read as 0 and the rest are not rescaled: 16384 gives 0.5, while 6000
// gives 0.18 and so 0. The clamp catches -32768, which would fall just below -1.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
  return std::fabs(v) < kStickDead ? 0.0f : std::max(-1.0f, std::min(1.0f, v));
}
}  // namespace

SdlInput::SdlInput() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) {
      openPad(i);
      break;
    }
}

SdlInput::~SdlInput() {
  if (pad_) SDL_GameControllerClose(pad_);
}

void SdlInput::openPad(int index) {
  // One pad is used at a time: another is ignored while the first stays open.
  if (pad_) return;
  pad_ = SDL_GameControllerOpen(index);
}

Key SdlInput::keyOf(SDL_Keycode code) {
  // Letters, digits and F keys are mapped by offset: SDLK_c is 2 past SDLK_a and gives Key::A + 2.
  // Key must keep each of these runs unbroken and in order.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;  // a phone's back key
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Return;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::None;
  }
}

void SdlInput::showStick(bool shown) {
  if (!shown && stickShown_) {
    joystick_.release(0);
    // A stick hidden while held would otherwise stay held. The mouse is pointer 0 and fingers
    // start at 1, so ids are released in turn until nothing holds it, up to 63.
    for (long id = 1; joystick_.held() && id < 64; ++id) joystick_.release(id);
  }
  stickShown_ = shown;
}

void SdlInput::handle(const SDL_Event& e, Vec2 windowSize, bool uiTookPointer) {
  joystick_.layout(windowSize);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      Key k = keyOf(e.key.keysym.sym);
      if (k == Key::None) break;
      size_t i = static_cast<size_t>(k);
      if (e.type == SDL_KEYDOWN) {
        held_.set(i);
        // A key pressed and released between two polls has left held_ by then; tapped_ still
        // reports it for one frame.
        tapped_.set(i);
      } else {
        held_.reset(i);
      }
      break;
    }
    case SDL_TEXTINPUT: text_ += e.text.text; break;
    case SDL_MOUSEMOTION:
      pointer_ = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches are handled as fingers
      if (joystick_.held()) {
        joystick_.drag(pointer_, 0);
      } else if (cursorLocked_ || (pointerDown_ && !uiTookPointer)) {
        mouseX_ += static_cast<float>(e.motion.xrel) * kMouseScale;
        // SDL counts Y downwards and the look axis counts upwards, hence the minus.
        mouseY_ -= static_cast<float>(e.motion.yrel) * kMouseScale;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      pointer_ = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      pointerDown_ = true;
      if (uiTookPointer) break;
      // A press the stick accepts ends here, so steering does not fire as well.
      if (e.button.button == SDL_BUTTON_LEFT && stickShown_ && joystick_.press(pointer_, 0)) break;
      if (e.button.button == SDL_BUTTON_LEFT) fire1_ = true, tapped_.set(static_cast<size_t>(Key::Mouse0));
      if (e.button.button == SDL_BUTTON_RIGHT) fire2_ = true, tapped_.set(static_cast<size_t>(Key::Mouse1));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      pointerDown_ = false;
      joystick_.release(0);
      if (e.button.button == SDL_BUTTON_LEFT) fire1_ = false;
      if (e.button.button == SDL_BUTTON_RIGHT) fire2_ = false;
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 p{e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y};
      // Finger ids are shifted up by one, as id 0 belongs to the mouse.
      long id = static_cast<long>(e.tfinger.fingerId) + 1;
      pointer_ = p;
      if (e.type == SDL_FINGERDOWN) {
        pointerDown_ = true;
        if (!uiTookPointer && stickShown_) joystick_.press(p, id);
      } else if (e.type == SDL_FINGERMOTION) {
        if (joystick_.held())
          joystick_.drag(p, id);
        if (!joystick_.held() || p.x > windowSize.x * 0.5f) {
          // dx is a share of the window's width: a drag across 1000 pixels adds 1000 * 0.25 * 0.1
          // = 25 units.
          mouseX_ += e.tfinger.dx * windowSize.x * kTouchScale * kMouseScale;
          mouseY_ -= e.tfinger.dy * windowSize.y * kTouchScale * kMouseScale;
        }
      } else {
        pointerDown_ = false;
        joystick_.release(id);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A removal event carries the joystick's instance id, while the added event carries a device
      // index, so the open pad is asked for its instance id.
      if (pad_ && SDL_GameControllerGetJoystick(pad_) &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
      }
      break;
    default: break;
  }
}

void SdlInput::poll(InputFrame& frame, double realDelta) {
  // Moving follows the keys as the game reads them, so a rebinding moves too.
  deriveKeyboardAxes(Input::current().keyMap().apply(held_), frame);
  frame.setAxis("Horizontal", joystick_.horizontal());
  frame.setAxis("Vertical", joystick_.vertical());
  frame.setAxis("Fire1", fire1_ ? 1.0f : 0.0f);
  frame.setAxis("Fire2", fire2_ ? 1.0f : 0.0f);

  if (pad_) {
    frame.setAxis("Horizontal", stick(pad_, SDL_CONTROLLER_AXIS_LEFTX));
    frame.setAxis("Vertical", -stick(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    frame.setAxis("Jump", SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A) ? 1.0f : 0.0f);
    frame.setAxis("Fire1", stick(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f ||
                                   SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_LEFTSHOULDER)
                               ? 1.0f
                               : 0.0f);
    frame.setAxis("Fire2", stick(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f ||
                                   SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)
                               ? 1.0f
                               : 0.0f);
    float seconds = static_cast<float>(realDelta);
    // A stick gives a speed where the mouse gives a distance, so it is multiplied by the frame's
    // time: full tilt adds 60 units a second, or 1 in a frame of 1/60 s.
    frame.addPointer("Mouse X", stick(pad_, SDL_CONTROLLER_AXIS_RIGHTX) * 60.0f * seconds);
    frame.addPointer("Mouse Y", -stick(pad_, SDL_CONTROLLER_AXIS_RIGHTY) * 60.0f * seconds);
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_B)) frame.holdLogicalKey(Key::Escape);
    if (SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A)) frame.holdLogicalKey(Key::Space);
  }

  for (int i = 0; i < kKeyCount; ++i)
    if (held_.test(static_cast<size_t>(i)) || tapped_.test(static_cast<size_t>(i))) frame.holdKey(static_cast<Key>(i));
  if (fire1_) frame.holdKey(Key::Mouse0);
  if (fire2_) frame.holdKey(Key::Mouse1);
  // Cleared only after the loop above has passed the taps on.
  tapped_.reset();
  frame.addPointer("Mouse X", mouseX_);
  frame.addPointer("Mouse Y", mouseY_);
  // Motion is passed on once; without the reset the view would keep turning.
  mouseX_ = mouseY_ = 0;
  frame.addText(text_);
  text_.clear();
}

void SdlInput::rumble(float strength, int ms) {
  if (!pad_) return;
  // Strength is clamped before the cast to 16 bits: 0.5 gives 32767, and anything above 1 gives
  // 65535 rather than overflowing.
  auto level = static_cast<Uint16>(std::max(0.0f, std::min(1.0f, strength)) * 65535.0f);
  SDL_GameControllerRumble(pad_, level, level, static_cast<Uint32>(std::max(0, ms)));
}

void SdlInput::applyCursor(bool locked, bool visible) {
  // SDL is told of the mode only when it changes. handle reads cursorLocked_ too, to turn the view
  // with no button held.
  if (locked != cursorLocked_) {
    cursorLocked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  }
  SDL_ShowCursor(visible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace rr
