/*
 * Plain data for a label: its words and look, plus raycastTarget, which lets a live label take
 * pointer hits unless cleared.
 */
#pragma once
// A label.
#include <string>

#include "core/component.h"
#include "core/math.h"

namespace rr {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAlignment alignment = TextAlignment::UpperLeft;
  bool raycastTarget = true;
};

}  // namespace rr
