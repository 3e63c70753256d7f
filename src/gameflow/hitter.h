#pragma once
// hitter: a target that "ENEMY"-tagged things wear down, 10 a hit; at 0 its animator
// plays "dying" (every frame while it stays there).
#include "animation/animator.h"
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class hitter : public Component {
 public:
  int enemyhealth = 100;
  Ref<Animator> enemy;

  void onContactEnter(const Contact& contact) override;

 protected:
  void onFrame() override;
};

}  // namespace rr
