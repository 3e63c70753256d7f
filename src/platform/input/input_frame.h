#pragma once
// What the input sources report for one frame. Sources write their whole current state
// every poll (held keys, axis values) plus what happened since the last poll (pointer
// motion, keys tapped and released again before the poll, typed text).
#include <bitset>
#include <map>
#include <string>
#include <string_view>

#include "input/key.h"

namespace rr {

class InputFrame {
 public:
  // Axis value in -1..1 held by a source. Where two sources set the same axis, the one
  // with the larger magnitude wins (a stick pushed half way beats a centred keyboard).
  void setAxis(std::string_view name, float value);
  // Pointer or touch-drag motion since the last poll; motion from several sources adds up.
  void addPointer(std::string_view axis, float delta);
  // A key that is down at the time of the poll, or one that went down and came up again
  // since the last poll (a quick tap still counts as down for one frame).
  void holdKey(Key key);
  // A key as the game reads it, past any rebinding: a gamepad button standing for a key.
  void holdLogicalKey(Key key);
  void addText(std::string_view text) { text_ += text; }

  const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
  const std::map<std::string, float, std::less<>>& pointer() const { return pointer_; }
  // Keys that count as down this frame.
  const std::bitset<kKeyCount>& keys() const { return keys_; }
  const std::bitset<kKeyCount>& logicalKeys() const { return logicalKeys_; }
  const std::string& text() const { return text_; }

  void clear();

 private:
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> pointer_;
  std::bitset<kKeyCount> keys_;
  std::bitset<kKeyCount> logicalKeys_;
  std::string text_;
};

}  // namespace rr
