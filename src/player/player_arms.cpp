// The arm buttons of the mode-1 player (reach, bend, look up, release, attack) and its
// ledge-climb step. The buttons change flags and throw what a hand holds, letting go of
// its hold for the throw; the hands grab, and clear what they held, in their own steps
// (hand_controller.cpp).
#include <exception>
#include <string>

#include "animation/animator.h"
#include "core/log.h"
#include "gameflow/ai_controller.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/whoosh_sfx.h"
#include "physics/rigid_body.h"
#include "player/hand_controller.h"
#include "player/hand_grip.h"
#include "player/ledge_climb.h"
#include "player/player_animation_rules.h"
#include "player/player_controller.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"

namespace rr {

namespace {

constexpr float kThrowBack = -60;  // impulse along the held object's forward
constexpr float kThrowDown = -20;  // then along its up
constexpr float kThrowDamage = 20;

// What differs between the two arms.
struct Arm {
  const char* name;
  bool PlayerController::*pressed;
  Ref<HandController> PlayerController::*hand;
  bool PlayerController::*tutorialFlag;
  Ref<Button> GameplayUIHandler::*button;
  size_t image;
};

constexpr Arm kLeft{"left", &PlayerController::leftbuttonpressed, &PlayerController::HandControllerLeft,
                    &PlayerController::isLeftBtnPressTut, &GameplayUIHandler::GrabLeft, 0};
constexpr Arm kRight{"right", &PlayerController::rightbuttonpressed, &PlayerController::HandControllerRight,
                     &PlayerController::isRightBtnPressTut, &GameplayUIHandler::GrabRight, 1};

// The held body, when the hand holds one that still exists.
RigidBody* heldBody(PlayerController& p, const Arm& arm) {
  HandController* hand = (p.*arm.hand).get();
  if (!hand) {
    Log::error("PlayerController " + p.object().path() + ": the " + arm.name + " hand is not set");
    return nullptr;
  }
  return hand->hasJoint ? hand->GrabbedObject.get() : nullptr;
}

// The level's enemy loses health when it is thrown, and dies at 0.
void hurtThrownEnemy(Object& thrown) {
  GameController* registry = GameController::instance.get();
  AIController* enemy = registry ? registry->ref_AIController.get() : nullptr;
  if (!enemy || &enemy->object() != &thrown) return;
  Slider* health = enemy->healthBar.get();
  if (!health) {
    Log::error("AIController " + enemy->object().path() + ": healthBar is not set; the throw does no damage");
    return;
  }
  if (health->value() > 0) health->setValue(health->value() - kThrowDamage);
  if (health->value() > 0) return;
  if (Animator* anim = enemy->enemyanimator.get())
    anim->play("dying");
  else
    Log::error("AIController " + enemy->object().path() + ": enemyanimator is not set; it cannot play \"dying\"");
}

void throwHeld(RigidBody& held) {
  Object& o = held.object();
  held.addForce(o.transform().forward() * kThrowBack, ForceMode::Impulse);
  held.addForce(o.transform().up() * kThrowDown, ForceMode::Impulse);
  hurtThrownEnemy(o);
}

// The hand button's picture. Outside the tutorial the in-game screen is expected; without
// it the arm still works and only the picture stays as it was.
void showGrabSprite(const PlayerController& p, const Arm& arm) {
  if (p.isTutorial) return;
  GameController* registry = GameController::instance.get();
  GameplayUIHandler* ui = registry ? registry->ref_GameplayUIHandler.get() : nullptr;
  if (!ui) {
    Log::error(std::string("PlayerController: no GameplayUIHandler registered; the ") + arm.name +
               " hand button keeps its picture");
    return;
  }
  Button* button = (ui->*arm.button).get();
  Image* image = button ? button->getComponent<Image>() : nullptr;
  if (!image || arm.image >= ui->images.size()) {
    Log::error("GameplayUIHandler " + ui->object().path() + ": " + (arm.image ? "GrabRight" : "GrabLeft") +
               " with an Image and images[" + std::to_string(arm.image) + "] are needed for the " + arm.name +
               " hand button's picture");
    return;
  }
  image->sprite = ui->images[arm.image];
}

// Steps 1 and 2 of an arm toggle; true when the tutorial is to hear of the first press.
bool toggleArm(PlayerController& p, const Arm& arm) {
  bool& pressed = p.*arm.pressed;
  if (pressed) {
    if (RigidBody* held = heldBody(p, arm)) {
      // Let go before the kick: a hold still in place at the next physics step would take
      // the throw's velocity back out of the held body.
      hand_grip::release(*(p.*arm.hand));
      throwHeld(*held);
      if (auto* whoosh = (p.*arm.hand)->getComponent<WhooshSFX>()) whoosh->Whoosh(held->velocity().length());
    }
    showGrabSprite(p, arm);
    pressed = false;  // the hand lets go in its next frame
  } else {
    pressed = true;
    showGrabSprite(p, arm);
    if (RigidBody* held = heldBody(p, arm)) p.startRoutine(HandController::ResetEnemyOnGrab(&held->object(), false, 0));
  }
  bool& reported = p.*arm.tutorialFlag;
  if (!p.isTutorial || reported) return false;
  reported = true;
  return true;
}

void logToggleFailure(const char* what) { Log::error(std::string("ErrorMessage_") + what); }

}  // namespace

void PlayerController::LeftButtonPressed() {
  try {
    if (toggleArm(*this, kLeft)) reportTutorial(1.5f);
  } catch (const std::exception& e) {
    logToggleFailure(e.what());
  } catch (...) {
    logToggleFailure("unknown exception");
  }
}

void PlayerController::rightButtonPressed() {
  try {
    if (toggleArm(*this, kRight)) reportTutorial(1.5f);
  } catch (const std::exception& e) {
    logToggleFailure(e.what());
  } catch (...) {
    logToggleFailure("unknown exception");
  }
}

void PlayerController::bendbuttonpressed() {
  if (isTutorial && !isGrabbedTut) {
    Object* target = grabObjForTut.get();
    if (RigidBody* body = target ? target->getComponent<RigidBody>() : nullptr)
      body->mass = 5;
    else
      Log::error("PlayerController " + object().path() + ": grabObjForTut is not set or has no rigid body");
    isGrabbedTut = true;
    reportTutorial(1.5f);
  }
  bendpressed = true;
  leftbuttonpressed = true;
  rightbuttonpressed = true;
}

void PlayerController::bendbuttonunpressed() {
  bendpressed = false;
  mouseYaxis = 0.5f;
}

void PlayerController::lookupbuttonpressed() {
  if (lookuppressed) {
    lookuppressed = false;
    mouseYaxis = 0.5f;
  } else {
    lookuppressed = true;
  }
  if (isTutorial && !isLookupTut) {
    isLookupTut = true;
    reportTutorial(1.5f);
  }
}

void PlayerController::ReleaseButtonPressed() {
  bendpressed = false;
  LeftButtonPressed();
  rightButtonPressed();
}

void PlayerController::attackbuttonpressed() {
  Animator* anim = animatorPlayer.get();
  if (!anim) {
    Log::error("PlayerController " + object().path() + ": animatorPlayer is not set; the attack cannot be armed");
    return;
  }
  if (anim->getLayerWeight(player_animation::kAttackLayer) == 1) return;
  anim->setLayerWeight(player_animation::kAttackLayer, 1);
  isAttackEnable = true;
  anim->setInteger("AttackIndex", 0);
}

void PlayerController::attackbuttonunpressed() {
  Animator* anim = animatorPlayer.get();
  if (!anim) {
    Log::error("PlayerController " + object().path() + ": animatorPlayer is not set; the attack cannot be disarmed");
    isAttackEnable = false;
    return;
  }
  if (!(anim->getLayerWeight(player_animation::kAttackLayer) > 0)) return;
  isAttackEnable = false;
  anim->setLayerWeight(player_animation::kAttackLayer, 0);
  anim->setInteger("AttackIndex", 0);
}

void PlayerController::PlayerClimbMovement() { ledgeClimbStep(*this); }

}  // namespace rr
