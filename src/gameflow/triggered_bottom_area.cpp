/*
 * Counts the falls of the player's body and chooses between a respawn and the failure of the
 * level. The count is static, so it belongs to no single area and lasts until the failing branch
 * sets it back to 0. A respawn shows the fade panel, which FadePanelOff hides after a delay. The
 * two ad handlers only log analytics events.
 */
#include "gameflow/triggered_bottom_area.h"

#include "core/log.h"
#include "core/object.h"
#include "gameflow/ad_points.h"
#include "gameflow/game_controller_mode2.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

void TriggeredBottomArea::onTriggerEnter(Collider& other) {
  Object& body = other.object();
  // Tag and name must both match, so a differently named part of the ragdoll does not add to the
  // count.
  if (!body.compareTag("Player") || body.name() != "Devil ragdoll") return;
  GameControllerMode2* game = GameControllerMode2::instance.get();
  if (!game) {
    Log::error("TriggeredBottomArea " + object().path() + ": no GameControllerMode2 in this scene");
    return;
  }
  ++GameControllerMode2::counterSpawning;
  RigidBody* rb = body.getComponent<RigidBody>();
  // The collider's object may have no body of its own, in which case the attached one is used. Its
  // velocity is cleared so that the fall does not go on after the respawn.
  if (!rb) rb = other.attachedRigidBody();
  if (rb) rb->setVelocity({});

  // The count has already been raised: the first fall tests 1 < 4 and respawns, the fourth tests 4
  // < 4 and fails the level.
  if (GameControllerMode2::counterSpawning < kFallsToFail) {
    if (ad_points::reviveFall()) {
      // The ad may finish after this component is gone, hence the Ref. The respawn below does not
      // wait for the ad.
      Ref<TriggeredBottomArea> self(this);
      ad_points::showStaticInterstitial([self](const std::string& status) {
        if (TriggeredBottomArea* me = self.get()) me->OnCompleteInterstitialRevive(status);
      });
    }
    setActive(game->fadeInFadeOutPanel, true);
    body.transform().setPosition(game->lastPosSpawn);
  } else {
    // A static outlives the scene, so without this reset the next attempt would fail on its first
    // fall.
    GameControllerMode2::counterSpawning = 0;
    game->killedEnemie = 0;
    setActive(game->instantiatedLevel, false);
    setActive(game->Player, false);
    if (LevelManagerMode2* manager = game->levelManagerRefMy.get())
      for (const Ref<Object>& e : manager->Enemies) setActive(e, false);
    if (ad_points::levelFinished()) {
      ad_points::showInterstitial();
      OnCompleteInterstitialLevelFail();
    }
    game->GameFail();
    object().setActive(false);
  }
  invoke("FadePanelOff", kFadeSeconds);
}

void TriggeredBottomArea::FadePanelOff() {
  if (GameControllerMode2* game = GameControllerMode2::instance.get()) setActive(game->fadeInFadeOutPanel, false);
}

void TriggeredBottomArea::OnCompleteInterstitialRevive(const std::string& /*callBack*/) {
  AnalyticsManager::TriggerFirebaseEvent("Player_Revive_Interstitial_Show");
}

void TriggeredBottomArea::OnCompleteInterstitialLevelFail() {
  AnalyticsManager::TriggerFirebaseEvent("Level_Fail_Interstitial_Ad_Show");
}

RR_REFLECT(TriggeredBottomArea) {
  // `invoke` in onTriggerEnter names the method by this string, so the two must stay the same.
  t.operation("FadePanelOff", &TriggeredBottomArea::FadePanelOff);
  t.operation("OnCompleteInterstitialRevive", &TriggeredBottomArea::OnCompleteInterstitialRevive);
  t.operation("OnCompleteInterstitialLevelFail", &TriggeredBottomArea::OnCompleteInterstitialLevelFail);
}

}  // namespace rr
