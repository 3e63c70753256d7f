/*
 * Handles the markers the player's body runs into, told apart by their tags. "EndTrigger" starts a
 * linear tween to the level's end point, whose completion calls StarColliderOn; "PositionPoint"
 * stores the marker's position in the game controller for later respawns. Both reach the level
 * through the controller's registered instance, and a missing link is logged.
 */
#include "gameflow/trigerring_player_with_objects.h"

#include "core/log.h"
#include "core/object.h"
#include "gameflow/game_controller_mode2.h"
#include "physics/collider.h"
#include "scene/reflection.h"
#include "tween/tween.h"

namespace rr {

namespace {
// Null stands for a missing controller as well as for an unset level manager, so callers need one
// check.
LevelManagerMode2* levelManager() {
  GameControllerMode2* game = GameControllerMode2::instance.get();
  return game ? game->levelManagerRefMy.get() : nullptr;
}
}  // namespace

void TrigerringPlayerWithObjects::StarColliderOn() {
  LevelManagerMode2* manager = levelManager();
  BoxCollider* star = manager ? manager->WinStarBoxCollider.get() : nullptr;
  if (star)
    star->setEnabled(true);
  else
    Log::error("TrigerringPlayerWithObjects: the level has no WinStarBoxCollider to switch on");
}

void TrigerringPlayerWithObjects::onTriggerEnter(Collider& other) {
  Object& marker = other.object();
  if (marker.compareTag("EndTrigger")) {
    LevelManagerMode2* manager = levelManager();
    Object* end = manager ? manager->playerEndPos.get() : nullptr;
    if (!end) {
      Log::error("TrigerringPlayerWithObjects: the level has no playerEndPos to walk to");
      return;
    }
    // The tween moves the local position; the body's parent stays put meanwhile.
    const Transform* parent = transform().parent();
    // With an unrotated, unscaled parent at (10, 0, 0), an end point at (12, 0, 5) becomes (2, 0,
    // 5); without a parent, local and world positions are the same.
    const Vec3 to = parent ? parent->inverseTransformPoint(end->transform().position()) : end->transform().position();
    // The callback runs long after this method has returned, so it holds a Ref and does nothing if
    // the component is gone by then.
    Ref<TrigerringPlayerWithObjects> self(this);
    Tween::move(object(), to, kEndWalkSeconds, Ease::Linear, [self] {
      if (TrigerringPlayerWithObjects* me = self.get()) me->StarColliderOn();
    });
  } else if (marker.compareTag("PositionPoint")) {
    GameControllerMode2* game = GameControllerMode2::instance.get();
    if (!game) {
      Log::error("TrigerringPlayerWithObjects: no GameControllerMode2 to keep the checkpoint");
      return;
    }
    game->lastPosSpawn = marker.transform().position();
    // Switched off so that walking back over an old checkpoint cannot move the respawn point back.
    marker.setActive(false);
  }
}

RR_REFLECT(TrigerringPlayerWithObjects) { t.operation("StarColliderOn", &TrigerringPlayerWithObjects::StarColliderOn); }

}  // namespace rr
