#pragma once
// A plain follower: keeps its object at the offset it started with from `target`, moving
// at most `speed` world units per frame (not scaled by frame time), after every frame step.
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"

namespace rr {

class CameraFollow : public Component {
 public:
  // The follower created last.
  static inline Registration<CameraFollow> instance;

  float speed = 0;
  Vec3 offset{};
  Ref<Object> target;

 protected:
  void onCreated() override;
  void onFirstFrame() override;
  void onAfterFrame() override;
};

}  // namespace rr
