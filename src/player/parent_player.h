#pragma once
// A volume on a moving platform: while a part of the player's body is inside, `player`
// hangs under the volume's object and so rides along; leaving puts it back at the top
// level of the scene. Each part entering or leaving repeats this; the last event wins.
// Without a `player` (a volume inside a course level's template) the course's player rides.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "physics/collider.h"

namespace rr {

class ParentPlayer : public Component {
 public:
  Ref<Object> player;

  void onTriggerEnter(Collider& other) override;
  void onTriggerLeave(Collider& other) override;
};

}  // namespace rr
