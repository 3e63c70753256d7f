#pragma once
// healthmanager: watches its object for the player's touch and tells the registered enemy
// (its isAttackTrigger) while the player's body is against it; not in the tutorial.
#include "core/component.h"

namespace rr {

class healthmanager : public Component {
 public:
  bool isTutorial = false;

  void onContactEnter(const Contact& contact) override;
  void onContactLeave(const Contact& contact) override;

 protected:
  void onFirstFrame() override;

 private:
  void tell(const Contact& contact, bool touching);
};

}  // namespace rr
