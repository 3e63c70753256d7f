#include "gameflow/warning_trigger.h"

#include "core/log.h"
#include "core/object.h"
#include "core/time.h"
#include "gameflow/game_controller_mode2.h"
#include "physics/collider.h"
#include "scene/reflection.h"

namespace rr {

void WarningTrigger::onTriggerEnter(Collider& other) {
  if (other.object().name() != "Devil ragdoll") return;
  GameControllerMode2* game = GameControllerMode2::instance.get();
  Object* panel = game ? game->warningPanel.get() : nullptr;
  // Stopping the game with no panel to resume it would leave the player stuck.
  if (!panel) {
    Log::error("WarningTrigger " + object().path() + ": no GameControllerMode2 with a warningPanel in this scene");
    return;
  }
  Time::setTimeScale(0);
  panel->setActive(true);
  object().setActive(false);
}

RR_REFLECT(WarningTrigger) {}

}  // namespace rr
