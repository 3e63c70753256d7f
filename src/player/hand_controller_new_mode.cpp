#include "player/hand_controller_new_mode.h"

#include "core/log.h"
#include "input/input.h"
#include "physics/contact.h"
#include "player/hand_grip.h"
#include "player/player_controller_new_mode.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

PlayerControllerNewMode* HandControllerNewMode::player() {
  PlayerControllerNewMode* p = Player_Controller.get();
  if (!p && !reportedNoPlayer_) {
    reportedNoPlayer_ = true;
    Log::error("HandControllerNewMode " + object().path() + ": Player_Controller is not set; the hand grabs nothing");
  }
  return p;
}

float HandControllerNewMode::armInput(const PlayerControllerNewMode& p) const {
  return Input::current().getAxisRaw(isLeft ? p.reachLeft : p.reachRight);
}

// Release check: the arm input is up, or the joint has gone (broken, or taken by a reset).
void HandControllerNewMode::onFrame() {
  const PlayerControllerNewMode* p = player();
  if (!p || !p->useControls || !hasJoint) return;
  if (armInput(*p) == 0) {
    hand_grip::release(*this);
    GrabbedObject = nullptr;
    hasJoint = false;
  }
  if (hasJoint && !hand_grip::holding(*this)) {
    GrabbedObject = nullptr;
    hasJoint = false;
  }
}

void HandControllerNewMode::onContactEnter(const Contact& contact) {
  const PlayerControllerNewMode* p = player();
  if (!p || !p->useControls || hasJoint) return;
  // A collider of a body counts as the body's object, as for the mode-1 hands.
  Object* other = contact.rigidBody ? &contact.rigidBody->object() : contact.otherObject;
  if (!other || !other->compareTag("CanBeGrabbed") || other->layer() == Layers::nameToLayer(p->ragdollLayer)) return;
  if (armInput(*p) == 0) return;
  hasJoint = true;
  GrabbedObject = hand_grip::grip(*this, *other);
}

}  // namespace rr

using rr::HandControllerNewMode;

RR_REFLECT(HandControllerNewMode) {
  t.field("Player_Controller", &HandControllerNewMode::Player_Controller);
  t.field("isLeft", &HandControllerNewMode::isLeft);
  t.field("hasJoint", &HandControllerNewMode::hasJoint);
  t.field("GrabbedObject", &HandControllerNewMode::GrabbedObject);
}
