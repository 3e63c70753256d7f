/*
 * Sends a tagged object that enters the volume back to the reset point, after any hand holding it
 * has been told to let go.
 */
#include "player/object_out_of_bound.h"

#include "player/hand_controller.h"
#include "player/player_out_of_bounds_reset.h"
#include "scene/reflection.h"

using rr::ObjectOutOfBound;

RR_REFLECT(ObjectOutOfBound) {
  t.field("objResetPoint", &ObjectOutOfBound::objResetPoint);
  t.field("rightHandController", &ObjectOutOfBound::rightHandController);
  t.field("leftHandController", &ObjectOutOfBound::leftHandController);
  t.field("rb", &ObjectOutOfBound::rb);
}

namespace rr {

void ObjectOutOfBound::onTriggerEnter(Collider& other) {
  Object& o = other.object();
  // The tag and the rigid body are looked up on the collider's own object, not on a parent.
  if (out_of_bounds::isPlayerBody(o) || !o.compareTag("CanBeGrabbed")) return;
  RigidBody* body = o.getComponent<RigidBody>();
  if (!body) return;
  out_of_bounds::releaseHand(rightHandController.get(), body);
  out_of_bounds::releaseHand(leftHandController.get(), body);
  rb = body;
  // Without a reset point the object stays where it is, though the hands were released and rb was
  // set.
  if (Object* point = objResetPoint.get()) o.transform().setPosition(point->transform().position());
}

}  // namespace rr
