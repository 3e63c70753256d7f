#include "player/knock_down.h"

#include "physics/contact.h"
#include "physics/rigid_body.h"
#include "player/player_controller.h"
#include "scene/reflection.h"

namespace rr {

void KnockDown::onContactEnter(const Contact&) {
  // The part's own speed counts, not the closing speed: whatever it hits, fast enough is too fast.
  RigidBody* body = getComponent<RigidBody>();
  if (!body || body->velocity().length() <= kKnockDownSpeed) return;
  if (PlayerController* player = Player_Controller.get()) player->KnockDown();
}

RR_REFLECT(KnockDown) { t.field("Player_Controller", &KnockDown::Player_Controller); }

}  // namespace rr
