#pragma once
// Keyboard keys and mouse buttons, as the game and the scenario runner name them.
#include <optional>
#include <string_view>

namespace rr {

enum class Key {
  None,
  Escape, Space, Return, Tab, Backspace, Delete,
  Up, Down, Left, Right,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Mouse0, Mouse1, Mouse2,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// "Escape", "W", "UpArrow", "F3", "Mouse0"; "None" for Key::None.
const char* keyName(Key key);
// The key of that name (exact case); nullopt for names no key has.
std::optional<Key> keyFromName(std::string_view name);

}  // namespace rr
