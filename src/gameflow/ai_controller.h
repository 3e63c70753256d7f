#pragma once
// AIController: an enemy that chases its target on the navigation mesh, faces it, and
// strikes when it is within reach. The strikes and the death are animation events of its
// clips: StartAttack hurts the player (and may end the game), EndAttack ends the swing,
// Die takes the enemy out of the level and counts the kill. The player's hands read and
// write its data (health bar, animator, grab state, the mass restored on release).
#include "animation/animator.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "core/routine.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/capsule_collider.h"
#include "ui/slider.h"

namespace rr {

class AIController : public Component {
 public:
  Ref<Object> target;  // what the enemy chases and faces
  Ref<NavMeshAgent> nav;
  Ref<Animator> enemyanimator;
  int animcounter = 0;
  float nextAttackWait = 2;  // seconds
  bool isAttackStart = true;
  bool isGrabbed = false;  // a player's hand holds the enemy
  float rigidBodyMass = 1;  // restored to the enemy's body when a hand lets go
  int rand_ = 0;            // the strike variant chosen last
  Ref<CapsuleCollider> handL;
  Ref<CapsuleCollider> handR;
  bool isAttackTrigger = false;
  bool isDie = false;
  Ref<Slider> healthBar;  // the enemy's health is this slider's value
  bool isTutorial = false;
  bool isTutorialEnd = false;

  // Strike reach: within kStrikeDistance it strikes, within kCloseDistance it is engaged.
  static constexpr float kStrikeDistance = 0.7f;
  static constexpr float kCloseDistance = 0.6f;
  static constexpr float kStrikeDamage = 5;
  static constexpr float kTutorialDelay = 1.5f;  // after the practice enemy's death

  // The attack routine: stop, pick a strike, wait `nextAttackWait`.
  Routine Attack();

  // Animation events.
  void StartAttack();
  void EndAttack();
  void IdleExit();
  void Die();
  void AiColliderFalse() {}

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  void gameOver();
  void setFists(bool on);
  bool reportedNoTarget_ = false;
};

}  // namespace rr
