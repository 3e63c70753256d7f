/*
 * Passes each enabling of the component on to the registered sound manager as GameFail, or logs an
 * error when there is none.
 */
#include "gameflow/sound_play_fail.h"

#include "core/log.h"
#include "gameflow/sound_manager.h"
#include "scene/reflection.h"

namespace rr {

void SoundPlayFail::onEnabled() {
  if (SoundManager* manager = SoundManager::instance.get())
    manager->GameFail();
  else
    Log::error("SoundPlayFail " + object().path() + ": no SoundManager in this scene");
}

RR_REFLECT(SoundPlayFail) {}

}  // namespace rr
