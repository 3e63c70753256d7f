#pragma once
// A volume at the edge of a mode-1 level: a part of the player's body that falls into it
// puts the whole body back at `resetPoint` in one step, both hands emptied, still moving
// with the velocity it had (that of the last body part gathered).
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/camera.h"

namespace rr {

class PlayerController;
class HandController;

class PlayerOutOfBounds : public Component {
 public:
  Ref<PlayerController> playerController;
  Ref<Object> ragdollPlayer;
  Ref<Object> ragdollRoot;
  Ref<HandController> rightHandController;
  Ref<HandController> leftHandController;
  Ref<Object> resetPoint;
  bool instantCameraUpdate = false;  // read by the mode-2 volume only
  Ref<Camera> cam;
  bool checkedTrigger = false;
  std::vector<Ref<RigidBody>> ragdollParts;
  Vec3 storedVelocity{};

  void onTriggerEnter(Collider& other) override;

 protected:
  void onCreated() override;
};

}  // namespace rr
