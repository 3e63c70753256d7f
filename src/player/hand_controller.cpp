/*
 * Lets a hand punch and hold what it touches. A contact may first land a punch on an enemy, then
 * grips the object and starts a routine that switches the enemy's own control off. The frame check
 * ends the hold once the arm is let go or the joint is gone. Both paths share hasJoint, which is
 * set on a grip and blocks further contacts until it is cleared. A punch that empties the health
 * bar is counted according to the selected mode.
 */
#include "player/hand_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "animation/animator.h"
#include "core/log.h"
#include "gameflow/ai_controller.h"
#include "gameflow/ai_handler.h"
#include "gameflow/game_controller.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/contact.h"
#include "player/hand_grip.h"
#include "player/player_controller.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

namespace {

constexpr float kPunchDamage = 30;

void setEnabledIf(Component* c, bool on) {
  if (c) c->setEnabled(on);
}

}  // namespace

// Both callers must handle null. The flag limits the error to one line per hand, although onFrame
// asks every frame.
PlayerController* HandController::player() {
  PlayerController* p = Player_Controller.get();
  if (!p && !reportedNoPlayer_) {
    reportedNoPlayer_ = true;
    Log::error("HandController " + object().path() + ": Player_Controller is not set; the hand grabs nothing");
  }
  return p;
}

// Release check: the arm is off, or the joint has gone (broken, or taken by a reset).
void HandController::onFrame() {
  // With controls off the hold is left as it is, even if the arm button is released meanwhile.
  PlayerController* p = player();
  if (!p || !p->useControls || !hasJoint) return;
  const bool armOn = isLeft ? p->leftbuttonpressed : p->rightbuttonpressed;
  if (!armOn) {
    // The enemy is handed to the routine before GrabbedObject is cleared, since that is the only
    // record here of what was held.
    if (RigidBody* held = GrabbedObject.get()) startRoutine(ResetEnemyOnGrab(&held->object(), false, 0));
    hand_grip::release(*this);
    hasJoint = false;
    GrabbedObject = nullptr;
  } else if (!hand_grip::holding(*this)) {
    GrabbedObject = nullptr;
    hasJoint = false;
  }
}

void HandController::onContactEnter(const Contact& contact) {
  PlayerController* p = player();
  // A hand that already holds something neither punches nor grabs on new contacts.
  if (!p || !p->useControls || hasJoint) return;
  Object* other = hand_grip::grabbable(contact, p->ragdollLayer);
  if (!other) return;

  // The punch comes before the grip, so one contact can both hurt an enemy and take hold of it.
  if (AIController* enemy = other->getComponent<AIController>(); enemy && p->isAttackEnable) attackHit(*p, *enemy);

  hasJoint = true;
  GrabbedObject = hand_grip::grip(*this, *other);
  startRoutine(ResetEnemyOnGrab(other, true, 0));
}

void HandController::attackHit(PlayerController& p, AIController& enemy) {
  if (SoundManager* sounds = SoundManager::instance.get()) {
    sounds->EnemyDamageSound();
    sounds->PunchSoundPlay();
  }
  p.isAttackEnable = false;  // one hit per press
  Slider* health = enemy.healthBar.get();
  if (!health) {
    Log::error("AIController " + enemy.object().path() + ": healthBar is not set; the punch does no damage");
    return;
  }
  // The earlier value is kept to tell a killing punch from one on an enemy already down. From 50,
  // the first punch leaves 20 and returns below; the second uses up the rest and goes on to the
  // kill.
  const float before = health->value();
  health->setValue(before - kPunchDamage);
  if (health->value() > 0) return;
  if (Animator* anim = enemy.enemyanimator.get())
    anim->play("dying");
  else
    Log::error("AIController " + enemy.object().path() + ": enemyanimator is not set; it cannot play \"dying\"");
  // An enemy already at 0 is dying: punching it again must not count it twice.
  if (before <= 0) return;

  // Kills count only while Tutorial() is 1. Mode 0 counts them on the level object, mode 1 through
  // the gameplay screen, and other modes not at all.
  if (GlobalValues::Tutorial() != 1) return;
  const int mode = GlobalValues::ModeSelection();
  if (mode == 0) {
    GameControllerMode2* level = GameControllerMode2::instance.get();
    if (!level) {
      Log::error("HandController: no GameControllerMode2 in the scene to count the kill");
      return;
    }
    ++level->killedEnemie;
    if (Text* text = level->killedEnemies.get()) text->text = std::to_string(level->killedEnemie);
    const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
    // The first kill never asks for an ad; from the second on, each one does if targetKillValue is
    // set.
    if (level->killedEnemie > 1 && remote && remote->targetKillValue)
      if (AdsManager* ads = AdsManager::Instance.get())
        ads->ShowStaticInterstitial([](const std::string& status) { OnCompleteInterstitialTargetKill(status); });
  } else if (mode == 1) {
    if (!GameplayUIHandler::showMode1Kills(GlobalValues::Mode1KilledEnemy + 1))
      Log::error("HandController: no killedEnemyText on the registered GameplayUIHandler to show the kill");
  }
}

void HandController::OnCompleteInterstitialTargetKill(const std::string& /*callBack*/) {
  AnalyticsManager::TriggerFirebaseEvent("Target_Kill_Interstitial_Show");
}

// Switches an enemy between held and free; both calls here pass a delay of 0. The object is looked
// up after the wait, and one without an AIController is left unchanged.
Routine HandController::ResetEnemyOnGrab(Ref<Object> obj, bool isGrab, float delay) {
  co_await waitSeconds(delay);
  Object* o = obj.get();
  AIController* ai = o ? o->getComponent<AIController>() : nullptr;
  if (!ai) {
    co_await nextFrame();
    co_return;
  }
  // The three components go off together on a grab and on together on release, so a new component
  // that moves the enemy needs the same switch here.
  ai->isGrabbed = isGrab;
  setEnabledIf(o->getComponent<AIHandler>(), !isGrab);
  setEnabledIf(o->getComponent<NavMeshAgent>(), !isGrab);
  ai->setEnabled(!isGrab);
  if (Animator* anim = ai->enemyanimator.get()) {
    anim->setBool("attack", false);
    anim->setBool("playerdetected", true);
  }
  // A grab overwrites mass and constraints without saving them. Release takes the mass from
  // rigidBodyMass and sets FreezeRotation, whatever the constraints were before.
  if (RigidBody* body = o->getComponent<RigidBody>()) {
    if (isGrab) {
      body->mass = 1;
      body->constraints = BodyConstraints::None;
    } else {
      body->mass = ai->rigidBodyMass;
      body->constraints = BodyConstraints::FreezeRotation;
    }
  }
}

}  // namespace rr

using rr::HandController;

RR_REFLECT(HandController) { rr::hand_grip::reflectFields(t); }
