#pragma once
// TriggeringObjects: the finish of a course level. Reached with every enemy of the level
// beaten, it stores the progress and wins the level; reached earlier, it shows the hint
// that enemies remain and stays armed.
#include "core/component.h"

namespace rr {

class TriggeringObjects : public Component {
 public:
  void onTriggerEnter(Collider& other) override;

  // Levels from this number on store their win as level 0's (the course wraps round).
  static constexpr int kWrapLevel = 4;
};

}  // namespace rr
