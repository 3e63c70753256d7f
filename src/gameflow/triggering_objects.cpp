#include "gameflow/triggering_objects.h"

#include "core/log.h"
#include "core/object.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/global_values.h"
#include "physics/collider.h"
#include "scene/reflection.h"
#include "scene/resources.h"
#include "store/store.h"

namespace rr {

void TriggeringObjects::onTriggerEnter(Collider& other) {
  if (other.object().name() != "Devil ragdoll") return;
  GameControllerMode2* game = GameControllerMode2::instance.get();
  if (!game) {
    Log::error("TriggeringObjects " + object().path() + ": no GameControllerMode2 in this scene");
    return;
  }
  if (game->killedEnemie != static_cast<int>(game->enemies.size())) {
    if (Object* hint = game->messageInfo.get(); hint && !hint->activeSelf()) hint->setActive(true);
    return;
  }
  const int r = game->levelNumber < kWrapLevel ? game->levelNumber : 0;
  Store& store = Store::active();
  if (LevelManagerMode2* manager = game->levelManagerRefMy.get(); manager && manager->warningTriger)
    store.setInt(GlobalValues::levelKey(keys::trigger, r), 1);
  store.setInt(GlobalValues::levelKey(keys::LevelCompleted, r), 1);
  store.setInt(keys::LevelNumber, r + 1);
  store.setInt(GlobalValues::levelKey(keys::LevelUnlock, r + 1), 1);
  // Past the wrap the record index sends progress back to level 1, which alone would leave
  // every later level locked on the panel for good: open the level after this one too.
  if (game->levelNumber >= kWrapLevel) {
    const int next = game->levelNumber + 1;
    if (Resources::loadPrefab("levels/" + std::to_string(next)))
      store.setInt(GlobalValues::levelKey(keys::LevelUnlock, next), 1);
  }
  game->GameWin();
  object().setActive(false);
}

RR_REFLECT(TriggeringObjects) {}

}  // namespace rr
