#pragma once
// A grabbing hand of the mode-2 player. It holds only while its arm input is held: a hit
// of a grabbable object grabs while the input (the player's reachLeft or reachRight axis)
// is down, and the hand lets go in the first frame it is up. No throws, no attacks.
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

  void onContactEnter(const Contact& contact) override;

 protected:
  void onFrame() override;

 private:
  // The player, with one error line the first time it is missing.
  PlayerControllerNewMode* player();
  // The raw value of this hand's arm axis.
  float armInput(const PlayerControllerNewMode& player) const;

  bool reportedNoPlayer_ = false;
};

}  // namespace rr
