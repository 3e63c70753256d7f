/*
 * Converts keys to names and back through one table indexed by the enum's value.
 */
#include "input/key.h"

#include <array>

namespace rr {

namespace {

// Entries must follow the order of Key. One too few would leave a null pointer at the end, which
// keyFromName would then compare as a string.
constexpr std::array<const char*, kKeyCount> kNames = {
    "None",
    "Escape", "Space", "Return", "Tab", "Backspace", "Delete",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
};

}  // namespace

const char* keyName(Key key) {
  int i = static_cast<int>(key);
  // Count and values outside the enum also read as "None".
  return i >= 0 && i < kKeyCount ? kNames[i] : "None";
}

std::optional<Key> keyFromName(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i)
    if (name == kNames[i]) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace rr
