/*
 * Grabs on contact and lets go by polling. A touch with the arm axis off zero adds the joint, and
 * the frame step ends the hold once the axis reads zero or the joint is gone. Both paths do
 * nothing while the player's controls are off, so the hand neither grabs nor lets go during that
 * time.
 */
#include "player/hand_controller_new_mode.h"

#include "core/log.h"
#include "input/input.h"
#include "physics/contact.h"
#include "player/hand_grip.h"
#include "player/player_controller_new_mode.h"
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
  // The release above has already cleared hasJoint, so this catches a joint that was let go or
  // removed elsewhere.
  if (hasJoint && !hand_grip::holding(*this)) {
    GrabbedObject = nullptr;
    hasJoint = false;
  }
}

void HandControllerNewMode::onContactEnter(const Contact& contact) {
  const PlayerControllerNewMode* p = player();
  if (!p || !p->useControls || hasJoint) return;
  Object* other = hand_grip::grabbable(contact, p->ragdollLayer);
  if (!other || armInput(*p) == 0) return;
  // hasJoint marks the hold, not GrabbedObject: gripping an object without a rigid body returns
  // null, yet still anchors the hand.
  hasJoint = true;
  GrabbedObject = hand_grip::grip(*this, *other);
}

}  // namespace rr

using rr::HandControllerNewMode;

RR_REFLECT(HandControllerNewMode) { rr::hand_grip::reflectFields(t); }
