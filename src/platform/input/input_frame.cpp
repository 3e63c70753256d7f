/*
 * Merges what several sources report into one frame: an axis keeps its strongest value, pointer
 * motion adds up, and keys collect in bitsets until clear empties the lot.
 */
#include "input/input_frame.h"

#include <cmath>

namespace rr {

namespace {
int index(Key key) { return static_cast<int>(key); }
// None (0) and Count lie outside the range, so neither sets a bit.
bool valid(Key key) { return index(key) > 0 && index(key) < kKeyCount; }
}  // namespace

void InputFrame::setAxis(std::string_view name, float value) {
  // A stored NaN would win until clear, since no magnitude compares greater than it.
  if (!std::isfinite(value)) return;
  auto it = axes_.find(name);
  if (it == axes_.end())
    axes_.emplace(std::string(name), value);
  else if (std::fabs(value) > std::fabs(it->second))
    it->second = value;
}

void InputFrame::addPointer(std::string_view axis, float delta) {
  if (!std::isfinite(delta)) return;
  auto it = pointer_.find(axis);
  if (it == pointer_.end())
    pointer_.emplace(std::string(axis), delta);
  else
    it->second += delta;
}

void InputFrame::holdKey(Key key) {
  if (valid(key)) keys_.set(index(key));
}

void InputFrame::holdLogicalKey(Key key) {
  if (valid(key)) logicalKeys_.set(index(key));
}

void InputFrame::clear() {
  axes_.clear();
  pointer_.clear();
  keys_.reset();
  logicalKeys_.reset();
  text_.clear();
}

}  // namespace rr
