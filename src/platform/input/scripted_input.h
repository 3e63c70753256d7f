#pragma once
// An input source driven step by step: tests and the scenario runner say what the player
// does, frame by frame, and runs stay deterministic.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "input/input_source.h"

namespace rr {

class ScriptedInput : public InputSource {
 public:
  // Holds until set again.
  void setAxis(std::string_view name, float value);
  void clearAxes() { axes_.clear(); }
  // Down in the next frame, up in the frame after. Presses queue up, so two presses in a
  // row give two separate down frames.
  void pressKey(Key key);
  // Down from the next frame until released.
  void holdKey(Key key);
  void releaseKey(Key key);
  // Motion for the next frame only; several moves before a frame add up.
  void movePointer(std::string_view axis, float delta);
  // Typed in the next frame.
  void typeText(std::string_view text) { text_ += text; }

  void poll(InputFrame& frame, double realDelta) override;

 private:
  struct Press {
    int pending = 0;
    bool downLastPoll = false;
  };
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> pointer_;
  std::map<Key, Press> presses_;
  std::set<Key> held_;
  std::string text_;
};

}  // namespace rr
