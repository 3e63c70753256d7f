#pragma once
// A grabbing hand of the mode-1 player, on a physical hand object that carries a rigid
// body (a hold is a fixed joint added to that object). A hand holds at most one thing:
// `hasJoint` says a fixed joint of its own is in use, `GrabbedObject` is the held body.
// The grab and release rules come with the climbing and grabbing work; until then these
// fields are what the player's jump rule and the out-of-bounds resets read and clear.
#include "core/component.h"
#include "core/handle.h"
#include "physics/rigid_body.h"

namespace rr {

class PlayerController;

class HandController : public Component {
 public:
  Ref<PlayerController> Player_Controller;
  bool isLeft = false;  // follows leftbuttonpressed when set, rightbuttonpressed otherwise
  bool hasJoint = false;
  Ref<RigidBody> GrabbedObject;
};

}  // namespace rr
