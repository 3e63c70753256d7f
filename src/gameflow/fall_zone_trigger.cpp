/*
 * Ends the game when a piece of the player drops into the volume and reports a dropped enemy to
 * the level logic. Both trigger callbacks resolve a collider to its body through faller and share
 * inside_, a collider count per body, so the effects run for the first collider of a body and not
 * again until its count has gone back to zero. The game-over panel and the level logic are reached
 * through the GameController registry.
 */
#include "gameflow/fall_zone_trigger.h"

#include <algorithm>

#include "ads/ads_manager.h"
#include "core/log.h"
#include "core/time.h"
#include "gameflow/ai_handler.h"
#include "gameflow/game_controller.h"
#include "gameflow/game_controller_mode2.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/layers.h"
#include "scene/reflection.h"
#include "services/my_remote_config_controller.h"

namespace rr {

namespace {

// What fell in: the body a collider belongs to, or the collider's own object.
Object& faller(Collider& c) {
  // Climbs from the collider's own object to the nearest one with an enabled RigidBody. A disabled
  // body is passed over, so such a limb counts toward the body above it.
  for (Object* o = &c.object(); o; o = o->parent())
    if (RigidBody* body = o->getComponent<RigidBody>(); body && body->enabled()) return *o;
  return c.object();
}

}  // namespace

void FallZoneTrigger::onTriggerEnter(Collider& other) {
  Object& o = faller(other);
  // An entry whose object reference has become empty can't be matched by a later leave, so it is
  // dropped here before the search.
  inside_.erase(std::remove_if(inside_.begin(), inside_.end(), [](const auto& e) { return e.first.empty(); }),
                inside_.end());
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const auto& e) { return e.first.is(&o); });
  if (it != inside_.end()) {
    ++it->second;  // another limb of a body already in
    return;
  }
  inside_.emplace_back(&o, 1);
  if (o.layer() == Layers::nameToLayer("Player")) playerFell();
  if (o.compareTag("CanBeGrabbed") && o.getComponent<AIHandler>()) enemyFell();
}

void FallZoneTrigger::onTriggerLeave(Collider& other) {
  Object& o = faller(other);
  auto it = std::find_if(inside_.begin(), inside_.end(), [&](const auto& e) { return e.first.is(&o); });
  // A body with three colliders inside goes 3, 2, 1 and is erased at 0; its next entry then has
  // its effects again.
  if (it != inside_.end() && --it->second <= 0) inside_.erase(it);
}

void FallZoneTrigger::playerFell() {
  // A part that falls in after Home or Restart has started the loading screen would stop
  // time again, and the loading screen counts game time: it would never finish.
  {
    GameController* registry = GameController::instance.get();
    GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
    if (Object* loading = ui ? ui->loadingPanel.get() : nullptr; loading && loading->activeInHierarchy()) return;
  }
  // Missing mode-2 pieces are logged but do not end the method: time still stops and the panel is
  // still looked up below.
  if (GameControllerMode2* mode2 = GameControllerMode2::instance.get()) {
    if (Object* level = mode2->instantiatedLevel.get()) {
      level->setActive(false);
      auto* manager = level->getComponent<LevelManagerMode2>();
      if (!manager)
        Log::warning("LevelManagerMode2 or its Enemies array is null.");
      else
        for (const Ref<Object>& enemy : manager->Enemies)
          if (Object* e = enemy.get()) e->setActive(false);
    } else {
      Log::warning("Instantiated Level is null.");
    }
    if (Object* player = mode2->Player.get())
      player->setActive(false);
    else
      Log::warning("Player object is null.");
  } else {
    Log::warning("GameControllerMode2 instance is null.");
  }
  // No ad is asked for unless the remote config controller exists and its levelFinishedValue is
  // set.
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  if (remote && remote->levelFinishedValue)
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
  Time::setTimeScale(0);
  GameController* registry = GameController::instance.get();
  GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
  if (Object* panel = ui ? ui->gameOverPanel.get() : nullptr)
    panel->setActive(true);
  else
    Log::warning("GameOver panel or Gameplay UI Handler is null.");
}

void FallZoneTrigger::enemyFell() {
  GameController* registry = GameController::instance.get();
  if (LevelHandler* level = registry ? registry->ref_LevelHandler.get() : nullptr)
    level->ActiveMoreEnemies();
  else
    Log::warning("LevelHandler is null.");
}

}  // namespace rr

using rr::FallZoneTrigger;

RR_REFLECT(FallZoneTrigger) {}
