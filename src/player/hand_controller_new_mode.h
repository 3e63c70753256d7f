#pragma once
// A grabbing hand of the mode-2 player: the same data as HandController, belonging to a
// PlayerControllerNewMode. Its grab and release rules (held by the arm input axes) come
// with the mode-2 player work; the out-of-bounds reset empties it through these fields.
#include "core/component.h"
#include "core/handle.h"
#include "physics/rigid_body.h"

namespace rr {

class PlayerControllerNewMode;

class HandControllerNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> Player_Controller;
  bool isLeft = false;  // uses the player's reachLeft axis when set, reachRight otherwise
  bool hasJoint = false;
  Ref<RigidBody> GrabbedObject;
};

}  // namespace rr
