/*
 * Hands itself to the scene registry and describes its level records to reflection.
 */
#include "gameflow/level_manager.h"

#include "core/log.h"
#include "gameflow/game_controller.h"
#include "scene/reflection.h"

namespace rr {

void LevelManager::onCreated() {
  // The registry's instance must already be set when this runs, as the registration is not tried
  // again later.
  if (GameController* registry = GameController::instance.get())
    registry->ref_LevelManager = this;
  else
    Log::error("LevelManager " + object().path() + ": no GameController in the scene to register with");
}

}  // namespace rr

using rr::LevelManager;

static void reflectManagerLevels(rr::TypeBuilder<LevelManager::Levels>& t) {
  t.field("levelName", &LevelManager::Levels::levelName);
  t.field("levelBoundries", &LevelManager::Levels::levelBoundries);
}
// The variable exists for its initializer, which registers the record type during static
// initialization.
[[maybe_unused]] static const bool registeredManagerLevels =
    rr::registerType<LevelManager::Levels>("LevelManager.Levels", &reflectManagerLevels, true);

RR_REFLECT(LevelManager) { t.field("Level", &LevelManager::Level); }
