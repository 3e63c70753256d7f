#include "gameflow/ai_controller.h"

#include "scene/reflection.h"

using rr::AIController;

RR_REFLECT(AIController) {
  t.field("target", &AIController::target);
  t.field("nav", &AIController::nav);
  t.field("enemyanimator", &AIController::enemyanimator);
  t.field("animcounter", &AIController::animcounter);
  t.field("nextAttackWait", &AIController::nextAttackWait);
  t.field("isAttackStart", &AIController::isAttackStart);
  t.field("isGrabbed", &AIController::isGrabbed);
  t.field("rigidBodyMass", &AIController::rigidBodyMass);
  t.field("rand_", &AIController::rand_);
  t.field("handL", &AIController::handL);
  t.field("handR", &AIController::handR);
  t.field("isAttackTrigger", &AIController::isAttackTrigger);
  t.field("isDie", &AIController::isDie);
  t.field("healthBar", &AIController::healthBar);
  t.field("isTutorial", &AIController::isTutorial);
  t.field("isTutorialEnd", &AIController::isTutorialEnd);
}
