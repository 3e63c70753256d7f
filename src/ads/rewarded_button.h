#pragma once
// A button that unlocks one item for good once the user has watched a rewarded ad. The
// unlock is persisted under `prefName`; an unlocked button hides itself.
#include <string>

#include "core/component.h"
#include "ui/button.h"

namespace rr {

class RewardedButton : public Component {
 public:
  bool isItemUnlocked = false;
  std::string prefName;  // persisted key of this item; 1 = unlocked
  Ref<Button> _itemButton;

  void ShowRewardAd();
  void UnlockItem(const std::string& status);

 protected:
  void onEnabled() override;

 private:
  bool listening_ = false;
};

}  // namespace rr
