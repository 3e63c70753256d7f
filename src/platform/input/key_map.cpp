/*
 * Translates pressed keys through the bindings into keys as the game reads them, and turns the
 * held ones into movement axes.
 */
#include "input/key_map.h"

namespace rr {

void KeyMap::bind(Key logical, Key physical) {
  if (logical == Key::None || logical == Key::Count) return;
  // Only real changes are stored, so undoing the last rebinding makes the map empty and apply a
  // plain copy.
  if (physical == logical)
    bindings_.erase(logical);
  else
    bindings_[logical] = physical;
}

Key KeyMap::logicalOf(Key physical) const {
  if (physical == Key::None) return Key::None;
  for (const auto& [logical, bound] : bindings_)
    if (bound == physical) return logical;
  // With Q bound to Z, the loop answers Q for Z; Q itself ends here and gives None, while an
  // unbound key gives itself.
  return bindings_.count(physical) ? Key::None : physical;
}

Key KeyMap::physicalOf(Key logical) const {
  auto it = bindings_.find(logical);
  return it == bindings_.end() ? logical : it->second;
}

std::bitset<kKeyCount> KeyMap::apply(const std::bitset<kKeyCount>& physical) const {
  if (bindings_.empty()) return physical;
  std::bitset<kKeyCount> out;
  for (int i = 1; i < kKeyCount; ++i)
    if (physical.test(static_cast<size_t>(i)))
      if (Key k = logicalOf(static_cast<Key>(i)); k != Key::None) out.set(static_cast<size_t>(k));
  return out;
}

void deriveKeyboardAxes(const std::bitset<kKeyCount>& held, InputFrame& frame) {
  auto down = [&](Key k) { return held.test(static_cast<size_t>(k)); };
  // Opposite keys cancel: D with Left is 1 - 1 = 0, while D with Right is still 1.
  const float h = (down(Key::D) || down(Key::Right) ? 1.0f : 0.0f) - (down(Key::A) || down(Key::Left) ? 1.0f : 0.0f);
  const float v = (down(Key::W) || down(Key::Up) ? 1.0f : 0.0f) - (down(Key::S) || down(Key::Down) ? 1.0f : 0.0f);
  frame.setAxis("Horizontal", h);
  frame.setAxis("Vertical", v);
  frame.setAxis("Jump", down(Key::Space) ? 1.0f : 0.0f);
}

}  // namespace rr
