/*
 * Stores scripted actions and replays them into the frame at each poll. Axes and held keys repeat
 * until changed, pointer motion and text are handed over once and cleared, and queued presses are
 * spread over several polls.
 */
#include "input/scripted_input.h"

namespace rr {

void ScriptedInput::setAxis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end())
    axes_.emplace(std::string(name), value);
  else
    it->second = value;
}

void ScriptedInput::pressKey(Key key) {
  if (key != Key::None) presses_[key].pending++;
}

void ScriptedInput::holdKey(Key key) {
  if (key != Key::None) held_.insert(key);
}

void ScriptedInput::releaseKey(Key key) { held_.erase(key); }

void ScriptedInput::movePointer(std::string_view axis, float delta) {
  auto it = pointer_.find(axis);
  if (it == pointer_.end())
    pointer_.emplace(std::string(axis), delta);
  else
    it->second += delta;
}

void ScriptedInput::poll(InputFrame& frame, double) {
  for (const auto& [name, value] : axes_) frame.setAxis(name, value);
  for (const auto& [name, delta] : pointer_) frame.addPointer(name, delta);
  pointer_.clear();
  frame.addText(text_);
  text_.clear();
  for (Key key : held_) frame.holdKey(key);
  // Two presses of a key take four polls: down with 1 left, up, down with 0 left, up and erased.
  for (auto it = presses_.begin(); it != presses_.end();) {
    Press& p = it->second;
    if (p.downLastPoll) {
      // One frame up between queued presses, so each one is seen going down.
      p.downLastPoll = false;
    } else if (p.pending > 0) {
      frame.holdKey(it->first);
      p.pending--;
      p.downLastPoll = true;
    }
    // An entry outlives its last down poll by one, so a press queued in between still gets its
    // frame up first.
    if (!p.downLastPoll && p.pending == 0)
      it = presses_.erase(it);
    else
      ++it;
  }
}

}  // namespace rr
