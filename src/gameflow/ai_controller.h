#pragma once
// AIController: a mode-1 enemy that chases the player on the navigation mesh and strikes
// when close. The hands read and write its data (health bar, animator, grab state, the
// mass restored on release); the chase, strike and death steps come with the enemies.
#include "animation/animator.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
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
};

}  // namespace rr
