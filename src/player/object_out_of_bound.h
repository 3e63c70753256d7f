#pragma once
// A volume that returns fallen grabbable objects to `objResetPoint`, keeping their
// velocity. A hand holding the object lets go and stays switched off until the next
// player reset switches both hands back on.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"

namespace rr {

class HandController;

class ObjectOutOfBound : public Component {
 public:
  Ref<Object> objResetPoint;
  Ref<HandController> rightHandController;
  Ref<HandController> leftHandController;
  Ref<RigidBody> rb;  // the body of the last object reset

  void onTriggerEnter(Collider& other) override;
};

}  // namespace rr
