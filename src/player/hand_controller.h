#pragma once
// A grabbing hand of the mode-1 player, on a physical hand object that carries a rigid
// body (a hold is a fixed joint added to that object). A hand holds at most one thing:
// `hasJoint` says a fixed joint of its own is in use, `GrabbedObject` is the held body.
//
// The hand sticks to any grabbable object it touches while the player has its controls,
// whatever its arm's button says; each frame it lets go if its arm is off. So in effect a
// hand holds only while its arm is on, after at most one frame. An armed attack makes the
// touch a punch first when the object is an enemy.
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "core/routine.h"
#include "physics/rigid_body.h"

namespace rr {

class PlayerController;
class AIController;

class HandController : public Component {
 public:
  Ref<PlayerController> Player_Controller;
  bool isLeft = false;  // follows leftbuttonpressed when set, rightbuttonpressed otherwise
  bool hasJoint = false;
  Ref<RigidBody> GrabbedObject;

  // An enemy taken in hand goes limp in the AI and light enough to carry (isGrab), or
  // gets its AI and mass back (not isGrab), `delay` seconds after the routine starts.
  // Whoever asks starts it on its own component; objects without an AIController are
  // left alone.
  static Routine ResetEnemyOnGrab(Ref<Object> obj, bool isGrab, float delay);
  // Handed to the ads layer for the target-kill interstitial.
  static void OnCompleteInterstitialTargetKill(const std::string& callBack);

  void onContactEnter(const Contact& contact) override;

 protected:
  void onFrame() override;

 private:
  // The player, or null after saying once that the scene gave none.
  PlayerController* player();
  void attackHit(PlayerController& player, AIController& enemy);
  bool reportedNoPlayer_ = false;
};

}  // namespace rr
