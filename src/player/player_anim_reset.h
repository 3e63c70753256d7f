#pragma once
// Ends an attack: sits on the animated skeleton's object next to its Animator, whose
// attack clips call AttackReset by an event at their end. Dropping the attack layer lets
// the next attack press raise it again.
#include "animation/animator.h"
#include "core/component.h"
#include "core/handle.h"

namespace rr {

class PlayerAnimReset : public Component {
 public:
  Ref<Animator> playerAC;  // the Animator on this object, found before the first frame

  void AttackReset();

 protected:
  void onFirstFrame() override;
};

}  // namespace rr
