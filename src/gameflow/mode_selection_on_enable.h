#pragma once
// On the menu's mode panel: lifts the lock of the level course for good once a rewarded
// ad unlocked it or the player has reached a level above 2, and hides the main panel
// whenever the mode panel opens.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "frontend/menu_handler.h"

namespace rr {

class ModeSelectionOnEnable : public Component {
 public:
  Ref<Object> modeLockImage;
  Ref<MenuHandler> menuHandler;

 protected:
  void onEnabled() override;
  void onFirstFrame() override;

 private:
  void liftLockIfEarned();
};

}  // namespace rr
