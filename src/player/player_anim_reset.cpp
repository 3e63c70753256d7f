/*
 * Finds the Animator beside it once, then lowers the attack layer whenever AttackReset is called;
 * without an Animator it logs one error and each call does nothing.
 */
#include "player/player_anim_reset.h"

#include "core/log.h"
#include "core/object.h"
#include "player/player_animation_rules.h"
#include "scene/reflection.h"

namespace rr {

void PlayerAnimReset::onFirstFrame() {
  playerAC = getComponent<Animator>();
  if (!playerAC) Log::error("PlayerAnimReset " + object().path() + ": no Animator on this object");
}

void PlayerAnimReset::AttackReset() {
  Animator* anim = playerAC.get();
  if (!anim) return;
  // With the layer already at 0, as after a button disarm, AttackIndex keeps its value.
  if (anim->getLayerWeight(player_animation::kAttackLayer) > 0) {
    anim->setLayerWeight(player_animation::kAttackLayer, 0);
    anim->setInteger("AttackIndex", -1);
  }
}

RR_REFLECT(PlayerAnimReset) {
  t.field("playerAC", &PlayerAnimReset::playerAC);
  t.operation("AttackReset", &PlayerAnimReset::AttackReset);
}

}  // namespace rr
