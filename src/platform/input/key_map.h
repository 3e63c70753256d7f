#pragma once
// Rebound keys: which physical key now does what another key did. The game reads keys
// by what they do (the key "Q" toggles the left arm); a rebinding of Q to Z makes a press
// of Z read as Q, and Q itself reads as nothing while Z stands in for it. Keys that were
// never rebound read as themselves. Input applies the map to every source's keys.
//
// The desktop's keyboard movement (W A S D and the arrows steer, Space jumps) is derived
// from keys as the game reads them, so moving is rebound the same way.
#include <bitset>
#include <map>

#include "input/input_frame.h"
#include "input/key.h"

namespace rr {

class KeyMap {
 public:
  // `physical` now does what `logical` does; binding `logical` to itself undoes it, and
  // Key::None leaves `logical` without a key. A physical key bound to two logical ones
  // does what the one bound first does.
  void bind(Key logical, Key physical);
  void reset() { bindings_.clear(); }
  bool empty() const { return bindings_.empty(); }

  // What a press of `physical` reads as: Key::None when it is a key moved elsewhere.
  Key logicalOf(Key physical) const;
  // The key that does what `logical` does now.
  Key physicalOf(Key logical) const;

  std::bitset<kKeyCount> apply(const std::bitset<kKeyCount>& physical) const;

 private:
  std::map<Key, Key> bindings_;  // logical -> physical, rebound keys only
};

// "Horizontal", "Vertical" and "Jump" from held keys as the game reads them: W A S D and
// the arrows, Space.
void deriveKeyboardAxes(const std::bitset<kKeyCount>& logicalHeld, InputFrame& frame);

}  // namespace rr
