/*
 * Drives an enemy in two halves that meet in the animator. Each frame the distance to the target
 * decides where the enemy walks and which animator flags are set; the operations registered at the
 * bottom, called from the clips, deal the damage, switch the fists and carry out the death. Other
 * scene objects are reached through the GameController and GameControllerMode2 instances, and a
 * missing one is skipped or logged.
 */
#include "gameflow/ai_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "core/log.h"
#include "core/random.h"
#include "gameflow/ai_handler.h"
#include "gameflow/game_controller.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "scene/reflection.h"
#include "services/my_remote_config_controller.h"

namespace rr {

// The registry holds a single AIController, so with several enemies the last one to get its first
// frame is the one registered. The agent found here replaces whatever `nav` held before.
void AIController::onFirstFrame() {
  if (GameController* registry = GameController::instance.get())
    registry->ref_AIController = this;
  else
    Log::error("AIController " + object().path() + ": no GameController in the scene to register with");
  nav = getComponent<NavMeshAgent>();
}

// Chase and attack.
void AIController::onFrame() {
  Object* goal = target.get();
  if (!goal) {
    // The flag is not cleared again, so a target that is set and lost later is not reported a
    // second time.
    if (!reportedNoTarget_) {
      reportedNoTarget_ = true;
      Log::error("AIController " + object().path() + ": target is not set; the enemy stands still");
    }
    return;
  }
  const Vec3 at = goal->transform().position();
  NavMeshAgent* agent = nav.get();
  // A held enemy gets no new destination, but it still turns to its target and can still strike
  // below.
  if (!isGrabbed && agent && agent->isActiveAndEnabled()) agent->setDestination(at);
  const Vec3 toward = at - transform().position();
  // Enemy and target in the same spot give no direction to look along, so the last rotation is
  // kept.
  if (toward.lengthSquared() > 1e-12f) transform().setRotation(Quat::lookRotation(toward));
  Animator* anim = enemyanimator.get();
  if (animcounter == 0) {
    if (anim) anim->setBool("playerdetected", true);
    animcounter = 1;
  }
  const float d = distance(at, transform().position());
  // At 0.65 the enemy strikes and leaves "playerdetected" as it was; at 0.5 it also sets it; at
  // 0.8 it clears both flags and lets the agent walk again.
  if (d <= kStrikeDistance) {
    if (d <= kCloseDistance && anim) anim->setBool("playerdetected", true);
    isAttackStart = true;
    startRoutine(Attack());  // every frame within reach, as the strike animations expect
  } else {
    if (anim) {
      anim->setBool("playerdetected", false);
      anim->setBool("attack", false);
    }
    if (agent) agent->isStopped = false;
  }
}

// The routine stops the agent but does not release it: onFrame does that once the target is out of
// reach. Runs can overlap, since a new one starts without waiting for the last, and they share
// `rand_`, so the latest pick wins.
Routine AIController::Attack() {
  Log::info("Attack_Ai");
  rand_ = Random::shared().range(0, 3);
  isAttackStart = false;
  if (NavMeshAgent* agent = nav.get()) agent->isStopped = true;
  if (Animator* anim = enemyanimator.get()) {
    anim->setInteger("AttackIndex", rand_);
    anim->setBool("attack", true);
  }
  co_await waitSeconds(nextAttackWait);
  isAttackStart = true;
}

// StartAttack and EndAttack bracket a swing with this, so the fists can touch things only in
// between.
void AIController::setFists(bool on) {
  if (CapsuleCollider* c = handL.get()) c->setEnabled(on);
  if (CapsuleCollider* c = handR.get()) c->setEnabled(on);
}

void AIController::StartAttack() {
  // Unless Tutorial() is 1 a swing costs no health, though the fists are still switched on.
  if (GlobalValues::Tutorial() == 1) {
    GameController* registry = GameController::instance.get();
    GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
    Slider* health = ui ? ui->healthSlider.get() : nullptr;
    if (!health) {
      Log::error("AIController " + object().path() + ": no health slider on a registered GameplayUIHandler to hurt");
    } else {
      // With 5 left, one strike brings the slider to 0 and ends the game; with 6 left it takes
      // two.
      health->setValue(health->value() - kStrikeDamage);
      if (health->value() <= 0) gameOver();
    }
  }
  setFists(true);
}

// Shows the panel, then puts away the course's level and the registry's level, whichever are
// there. The two blocks are independent, so both run when both controllers are live.
void AIController::gameOver() {
  GameController* registry = GameController::instance.get();
  GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
  if (Object* panel = ui ? ui->gameOverPanel.get() : nullptr)
    panel->setActive(true);
  else
    Log::error("AIController " + object().path() + ": no gameOverPanel on the registered GameplayUIHandler");
  if (GameControllerMode2* mode2 = GameControllerMode2::instance.get()) {
    if (Object* level = mode2->instantiatedLevel.get()) {
      level->setActive(false);
      // The listed enemies are switched off one by one as well, which also covers those that are
      // not children of the level object.
      if (auto* manager = level->getComponent<LevelManagerMode2>())
        for (const Ref<Object>& enemy : manager->Enemies) setActive(enemy, false);
    }
    setActive(mode2->Player, false);
  }
  // The registry's Enemies are switched off only if its Player is set too.
  if (registry && registry->Player) {
    setActive(registry->Player, false);
    setActive(registry->Enemies, false);
  }
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  if (remote && remote->levelFinishedValue)
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial();
}

void AIController::EndAttack() {
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayerDamageSound();
  // A strike clip without this event would leave the fists on after the swing.
  setFists(false);
}

// Sends the last pick again, so the animator's index agrees with `rand_` when the idle state ends.
void AIController::IdleExit() {
  if (Animator* anim = enemyanimator.get()) anim->setInteger("AttackIndex", rand_);
}

// Ends in one of two ways: the practice enemy only notifies the tutorial and stays in the scene,
// while any other is counted where its mode keeps count and then switched off.
void AIController::Die() {
  object().setTag("Untagged");  // hands no longer grab it, fall zones no longer count it
  GameController* registry = GameController::instance.get();
  if (isTutorial) {
    // The death event may come more than once; only the first starts the tutorial's delay.
    if (isTutorialEnd) return;
    isTutorialEnd = true;
    // Started on the tutorial handler, so the wait belongs to it and not to the dying enemy.
    if (TutorialHandler* tutorial = registry ? registry->ref_TutorialHandler.get() : nullptr)
      tutorial->startRoutine(tutorial->TutorialDelay(kTutorialDelay));
    else
      Log::error("AIController " + object().path() + ": no registered TutorialHandler to hear of the practice kill");
    return;
  }
  if (GlobalValues::ModeSelection() == 1) {
    LevelHandler* level = registry ? registry->ref_LevelHandler.get() : nullptr;
    if (level)
      level->ActiveMoreEnemies();
    else
      Log::error("AIController " + object().path() + ": no registered LevelHandler to count the kill");
  } else if (GameControllerMode2* course = GameControllerMode2::instance.get();
             course && PlayerControllerNewMode::instance) {
    // The course's player has no punch, so no hand counts its kills: the course counts an
    // enemy when it dies, or its finish could never be won.
    ++course->killedEnemie;
    if (Text* text = course->killedEnemies.get()) text->text = std::to_string(course->killedEnemie);
  }
  // Sight has to go as well as the chase: AIHandler enables this component again in any frame in
  // which it sees the player.
  if (auto* sight = getComponent<AIHandler>()) sight->setEnabled(false);
  if (NavMeshAgent* agent = getComponent<NavMeshAgent>()) agent->setEnabled(false);
  if (Slider* health = healthBar.get()) health->object().setActive(false);
  setEnabled(false);
  object().setActive(false);
}

}  // namespace rr

using rr::AIController;

// The animation events use the operations listed here. AiColliderFalse has an empty body, so a
// clip that calls it changes nothing.
RR_REFLECT(AIController) {
  t.field("target", &AIController::target);
  t.field("nav", &AIController::nav);
  t.field("enemyanimator", &AIController::enemyanimator);
  t.field("animcounter", &AIController::animcounter);
  t.field("nextAttackWait", &AIController::nextAttackWait);
  t.field("isAttackStart", &AIController::isAttackStart);
  t.field("isGrabbed", &AIController::isGrabbed);
  t.field("rigidBodyMass", &AIController::rigidBodyMass);
  t.field("rand_", &AIController::rand_);
  t.field("handL", &AIController::handL);
  t.field("handR", &AIController::handR);
  t.field("isAttackTrigger", &AIController::isAttackTrigger);
  t.field("isDie", &AIController::isDie);
  t.field("healthBar", &AIController::healthBar);
  t.field("isTutorial", &AIController::isTutorial);
  t.field("isTutorialEnd", &AIController::isTutorialEnd);
  t.operation("StartAttack", &AIController::StartAttack);
  t.operation("EndAttack", &AIController::EndAttack);
  t.operation("IdleExit", &AIController::IdleExit);
  t.operation("Die", &AIController::Die);
  t.operation("AiColliderFalse", &AIController::AiColliderFalse);
}
