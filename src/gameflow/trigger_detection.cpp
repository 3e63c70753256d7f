/*
 * Clears the player's hold on a grabbable that enters while an arm button is pressed. The player
 * is found through the GameController registration, and without one nothing happens. Hands are
 * chosen by `hasJoint` alone.
 */
#include "gameflow/trigger_detection.h"

#include "core/object.h"
#include "gameflow/game_controller.h"
#include "physics/collider.h"
#include "player/hand_controller.h"
#include "scene/reflection.h"
#include "tween/path_follower.h"

namespace rr {

void TriggerDetection::onTriggerEnter(Collider& other) {
  Object& entering = other.object();
  if (!entering.compareTag("CanBeGrabbed")) return;
  GameController* registry = GameController::instance.get();
  PlayerController* player = registry ? registry->ref_PlayerController.get() : nullptr;
  if (!player || !(player->leftbuttonpressed || player->rightbuttonpressed)) return;
  for (HandController* hand : {player->HandControllerLeft.get(), player->HandControllerRight.get()}) {
    if (!hand || !hand->hasJoint) continue;
    hand->GrabbedObject = nullptr;
    // Inside the loop, so the path stops only if at least one hand has a joint.
    if (PathFollower* path = entering.getComponent<PathFollower>()) path->Stop();
  }
}

RR_REFLECT(TriggerDetection) {}

}  // namespace rr
