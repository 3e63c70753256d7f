/*
 * Hides the lock image when saved values allow it, on each enabling and again on the first frame,
 * and switches off the main panel through the menu handler.
 */
#include "gameflow/mode_selection_on_enable.h"

#include "core/log.h"
#include "frontend/menu_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"

namespace rr {

void ModeSelectionOnEnable::liftLockIfEarned() {
  // The comparison is strict: a stored LevelNumber of 2 leaves the image alone, 3 hides it.
  if (GlobalValues::LockModeTwo() == 1 || Store::active().getInt(keys::LevelNumber, 0) > 2)
    menu_support::setActive(*this, modeLockImage, "modeLockImage", false);
}

void ModeSelectionOnEnable::onEnabled() {
  liftLockIfEarned();
  MenuHandler* menu = menuHandler.get();
  if (!menu) {
    Log::error(menu_support::who(*this) + ": menuHandler is not set");
    return;
  }
  menu_support::setActive(*menu, menu->MainMenuPanel, "MainMenuPanel", false);
}

void ModeSelectionOnEnable::onFirstFrame() { liftLockIfEarned(); }

RR_REFLECT(ModeSelectionOnEnable) {
  t.field("modeLockImage", &ModeSelectionOnEnable::modeLockImage);
  t.field("menuHandler", &ModeSelectionOnEnable::menuHandler);
}

}  // namespace rr
