#pragma once
// What the bot does: the input a player has. The stick and keys go through the scripted
// input source as a keyboard would; a button is pressed the way a pointer presses it
// (only one that is shown and not covered, at its centre); a field gets focus from a
// press and then typed text.
#include <string>
#include <string_view>

#include "core/math.h"
#include "input/key.h"

namespace rr {

class ScriptedInput;
class Senses;

class Hands {
 public:
  Hands(ScriptedInput& input, const Senses& senses) : input_(input), senses_(senses) {}

  // The stick, as the player holds it: -1..1 on each axis, held until changed.
  void stick(float horizontal, float vertical);
  // Pushes the stick so that the body walks along `direction` (world space, flattened)
  // as the current view turns it; `amount` 0..1.
  void walk(Vec3 direction, float amount = 1);
  void stop() { stick(0, 0); }
  // A key tapped: down next frame, up the one after.
  void press(Key key);
  // Mouse0 and Mouse1 held are also the "Fire1" and "Fire2" axes and Space the "Jump" axis,
  // as a mouse and a keyboard give them.
  void hold(Key key);
  void release(Key key);
  // Pointer drag for the next frame ("Mouse X", "Mouse Y").
  void drag(float dx, float dy);
  // A pointer press on the button at `path`; false (and nothing pressed) when the button
  // is not there for a finger: hidden, greyed out or covered.
  bool tap(std::string_view path);
  // A press on the text field at `path`, then the text typed into it. The field keeps
  // what its own rules let through.
  bool type(std::string_view path, std::string_view text);
  // Everything let go: stick centred, held keys up.
  void letGo();

 private:
  ScriptedInput& input_;
  const Senses& senses_;
  float h_ = 0, v_ = 0;
};

}  // namespace rr
