/*
 * Contacts only lower the health; the frame update checks it and plays the animation.
 */
#include "gameflow/hitter.h"

#include "physics/contact.h"
#include "scene/reflection.h"

namespace rr {

void hitter::onContactEnter(const Contact& contact) {
  if (contact.otherObject && contact.otherObject->compareTag("ENEMY")) enemyhealth -= 10;
}

void hitter::onFrame() {
  // Further hits take the health below 0, which still counts.
  if (enemyhealth > 0) return;
  if (Animator* anim = enemy.get()) anim->play("dying");
}

}  // namespace rr

using rr::hitter;

RR_REFLECT(hitter) {
  t.field("enemyhealth", &hitter::enemyhealth);
  t.field("enemy", &hitter::enemy);
}
