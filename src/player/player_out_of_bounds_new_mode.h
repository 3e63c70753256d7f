#pragma once
// The mode-2 out-of-bounds volume: the reset of PlayerOutOfBounds for the mode-2 player,
// which can also carry the camera along with the body so the view jumps with it instead
// of flying after it.
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "core/object.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "render/camera.h"

namespace rr {

class PlayerControllerNewMode;
class HandControllerNewMode;

class PlayerOutOfBoundsNewMode : public Component {
 public:
  Ref<PlayerControllerNewMode> playerController;
  Ref<Object> ragdollPlayer;
  Ref<Object> ragdollRoot;
  Ref<HandControllerNewMode> rightHandController;
  Ref<HandControllerNewMode> leftHandController;
  Ref<Object> resetPoint;
  bool instantCameraUpdate = false;
  Ref<Camera> cam;
  bool checkedTrigger = false;
  std::vector<Ref<RigidBody>> ragdollParts;
  Vec3 storedVelocity{};

  void onTriggerEnter(Collider& other) override;

 protected:
  void onCreated() override;
};

}  // namespace rr
