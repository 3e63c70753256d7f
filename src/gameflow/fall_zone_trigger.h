#pragma once
// FallZoneTrigger: a drop at the edge of an arena. A part of the player's body that falls
// in ends the game (in mode 2 the level and the player are switched off first, and an
// interstitial may be asked for): time stops and the game-over panel shows. An enemy that
// falls in counts as killed. Each entering body runs this again, every body part of the
// player on its own; the colliders of one body (an enemy's limbs) count as one entry. Once
// the in-game screen's loading panel is up (Home or Restart pressed), a part of the player
// that still falls in changes nothing.
#include <utility>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class FallZoneTrigger : public Component {
 public:
  void onTriggerEnter(Collider& other) override;
  void onTriggerLeave(Collider& other) override;

 private:
  void playerFell();
  void enemyFell();
  // Colliders of each body inside the volume.
  std::vector<std::pair<Ref<Object>, int>> inside_;
};

}  // namespace rr
