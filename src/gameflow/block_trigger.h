#pragma once
// BlockTrigger: a plate of a three-block door (OpenDoor). It accepts only the block whose
// number is its own: that block entering sets its flag, leaving clears it again.
#include "core/component.h"

namespace rr {

class BlockTrigger : public Component {
 public:
  int triggerNumber = 0;  // which block this plate accepts, 1 to 3
  bool block1 = false;
  bool block2 = false;
  bool block3 = false;

  void onTriggerEnter(Collider& other) override;
  void onTriggerLeave(Collider& other) override;

 private:
  void mark(Collider& other, bool on);
};

}  // namespace rr
