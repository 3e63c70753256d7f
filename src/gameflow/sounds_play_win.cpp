/*
 * Passes each enabling of the component on to the registered sound manager as GameWin, or logs an
 * error when there is none.
 */
#include "gameflow/sounds_play_win.h"

#include "core/log.h"
#include "gameflow/sound_manager.h"
#include "scene/reflection.h"

namespace rr {

void SoundsPlayWin::onEnabled() {
  if (SoundManager* manager = SoundManager::instance.get())
    manager->GameWin();
  else
    Log::error("SoundsPlayWin " + object().path() + ": no SoundManager in this scene");
}

RR_REFLECT(SoundsPlayWin) {}

}  // namespace rr
