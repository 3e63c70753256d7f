#include "gameflow/mode_selection_on_enable.h"

#include "core/log.h"
#include "frontend/menu_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"

namespace rr {

using namespace menu_support;

void ModeSelectionOnEnable::liftLockIfEarned() {
  if (GlobalValues::LockModeTwo() == 1 || Store::active().getInt(keys::LevelNumber, 0) > 2)
    setActive(*this, modeLockImage, "modeLockImage", false);
}

void ModeSelectionOnEnable::onEnabled() {
  liftLockIfEarned();
  MenuHandler* menu = menuHandler.get();
  if (!menu) {
    Log::error(who(*this) + ": menuHandler is not set");
    return;
  }
  setActive(*menu, menu->MainMenuPanel, "MainMenuPanel", false);
}

void ModeSelectionOnEnable::onFirstFrame() { liftLockIfEarned(); }

RR_REFLECT(ModeSelectionOnEnable) {
  t.field("modeLockImage", &ModeSelectionOnEnable::modeLockImage);
  t.field("menuHandler", &ModeSelectionOnEnable::menuHandler);
}

}  // namespace rr
