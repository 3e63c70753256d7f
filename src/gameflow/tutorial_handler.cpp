/*
 * Walks through a list of steps, with `tutorialIndex` as the record of the current one.
 * TutorialStart shows that step and marks the player as being in the tutorial. Each report then
 * comes through UpdateTutorialState or TutorialDelay, which hides the step's pointer, waits and
 * calls changeStep. changeStep swaps the shown objects, places the practice enemy and sets the
 * camera, or opens the end panel after the last step. onFirstFrame has to register the handler
 * with the GameController before the player can report, and onFrame separately brings back a
 * practice enemy that has fallen away.
 */
#include "gameflow/tutorial_handler.h"

#include "core/log.h"
#include "frontend/home_loading.h"
#include "gameflow/game_controller.h"
#include "gameflow/global_values.h"
#include "physics/rigid_body.h"
#include "player/player_controller.h"
#include "scene/reflection.h"

namespace rr {

namespace {

constexpr float kCameraYaw = 45;  // the view every step but the camera step starts from

// The steps that bring in the practice enemy, and the one after the first of them.
bool enemyStep(int n) { return n == 4 || n == 7; }
constexpr int kAfterEnemyStep = 5;
// Deeper than anything in the yard: the practice enemy is off it and falling.
constexpr float kEnemyLostBelow = 10;
constexpr int kCameraStep = 1;

void setAllActive(const std::vector<Ref<Object>>& objects, bool active) {
  for (const Ref<Object>& o : objects) setActive(o, active);
}

// Null covers both a missing GameController and one without a player.
PlayerController* registeredPlayer() {
  GameController* registry = GameController::instance.get();
  return registry ? registry->ref_PlayerController.get() : nullptr;
}

}  // namespace

void TutorialHandler::onFirstFrame() {
  if (GameController* registry = GameController::instance.get())
    registry->ref_TutorialHandler = this;
  else
    Log::error("TutorialHandler " + object().path() + ": no GameController in this scene; the player cannot report its steps");
}

TutorialHandler::Tutorial* TutorialHandler::step(int index) {
  if (index >= 0 && static_cast<size_t>(index) < tutorial.size()) return &tutorial[static_cast<size_t>(index)];
  Log::error("TutorialHandler " + object().path() + ": there is no step " + std::to_string(index) + " (the list has " +
             std::to_string(tutorial.size()) + ")");
  return nullptr;
}

void TutorialHandler::TutorialStart() {
  // Starts from the stored index and not from a fixed 0; the field is reflected, so it may hold
  // another value.
  if (Tutorial* s = step(tutorialIndex)) setAllActive(s->tutorialEnableObj, true);
  if (PlayerController* player = registeredPlayer())
    player->isTutorial = true;
  else
    Log::error("TutorialHandler " + object().path() + ": no PlayerController registered; the player will not report its steps");
  setActive(startPanel, false);
}

void TutorialHandler::TutorialEnd() {
  // The tutorial is marked as done before the loading starts, so a missing HomeLoading does not
  // lose the result.
  GlobalValues::Tutorial(1);
  setActive(endPanel, false);
  GlobalValues::tutorialComplte = 1;
  setActive(loadingPanel, true);
  if (HomeLoading* loading = HomeLoading::instance.get())
    loading->StartLoading("Menu", 3);
  else
    Log::error("TutorialHandler " + object().path() + ": no HomeLoading in this scene; the menu cannot be loaded");
}

// Pending reports are not merged: each call starts its own routine and brings its own step change.
void TutorialHandler::UpdateTutorialState(float delay) { startRoutine(TutorialDelay(delay)); }

Routine TutorialHandler::TutorialDelay(float delay) {
  // The pointer of the step that is current now, even if another report moves on first.
  if (Tutorial* s = step(tutorialIndex)) setActive(s->tutorialPointer, false);
  // changeStep reads the index afresh after the wait, so it acts on the step that is current then,
  // which may be a later one than the step whose pointer was hidden.
  co_await waitSeconds(delay);
  changeStep();
}

void TutorialHandler::changeStep() {
  // With 8 steps, index 7 ends the tutorial. The size is cast before the subtraction, so an empty
  // list gives -1 and ends it too, where an unsigned 0 - 1 would wrap to a huge number. The return
  // leaves the last step's objects showing.
  if (tutorialIndex >= static_cast<int>(tutorial.size()) - 1) {
    if (Object* panel = endPanel.get())
      panel->setActive(true);
    else
      Log::error("TutorialHandler " + object().path() + ": endPanel is not set; the tutorial cannot end");
    return;
  }
  // The old objects go off before the new ones come on further down, so an object listed in both
  // steps ends up shown.
  if (Tutorial* s = step(tutorialIndex)) setAllActive(s->tutorialEnableObj, false);
  setActive(fadeImage, true);
  // From here on the index names the new step: leaving step 3 gives n = 4, which brings in the
  // enemy.
  const int n = ++tutorialIndex;

  PlayerController* player = registeredPlayer();
  if (enemyStep(n)) {
    Object* practice = enemy.get();
    Object* mark = enemyPos.get();
    if (practice && mark) {
      // Moved before it is switched on, so it does not appear at its old place first. The second
      // enemy step uses the same object again.
      practice->transform().setPositionAndRotation(mark->transform().position(), mark->transform().rotation());
      practice->setActive(true);
    } else {
      Log::error("TutorialHandler " + object().path() + ": enemy and enemyPos are needed at step " + std::to_string(n));
    }
    if (player) {
      // Sets the input flags to a fixed state whatever the last step left in them, so a button
      // still held does not carry over.
      player->leftbuttonpressed = false;
      player->rightbuttonpressed = false;
      player->bendpressed = true;
      player->lookuppressed = false;
    }
  } else if (n == kAfterEnemyStep && player) {
    player->leftbuttonpressed = false;
    player->rightbuttonpressed = false;
  }
  if (Tutorial* s = step(n)) setAllActive(s->tutorialEnableObj, true);

  DragUpdate* drag = ref_LeanMultiUpdate.get();
  // Checked last, so a missing camera reference does not keep the step's objects from showing.
  // Both are required at each step, though the camera step uses only the drag.
  if (!drag || !ref_LeanPitchYaw) {
    Log::error("TutorialHandler " + object().path() + ": ref_LeanMultiUpdate and ref_LeanPitchYaw are needed for the camera");
    return;
  }
  if (n == kCameraStep) {
    drag->setEnabled(true);
  } else {
    // Replaces whatever yaw the player dragged to; with the drag off, dragging cannot turn the
    // view away again.
    ref_LeanPitchYaw->setYaw(kCameraYaw);
    drag->setEnabled(false);
  }
}

// A throw can send the practice enemy out of the yard, and the yard's object reset passes
// over a body whose colliders sit on its limbs: fallen far below its mark, it is put back
// there at rest, or the steps that need it could never end.
void TutorialHandler::onFrame() {
  Object* practice = enemy.get();
  Object* mark = enemyPos.get();
  if (!practice || !mark || !practice->activeInHierarchy()) return;
  const Transform& home = mark->transform();
  // With the mark at height 2, the enemy is brought back once it is at -8 or lower. Only height
  // counts, not the distance sideways.
  if (practice->transform().position().y > home.position().y - kEnemyLostBelow) return;
  practice->transform().setPositionAndRotation(home.position(), home.rotation());
  // Placing the transform does not by itself stop the body, which would go on from the mark with
  // the speed of its fall.
  if (RigidBody* body = practice->getComponent<RigidBody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
}

}  // namespace rr

using rr::TutorialHandler;

// The step type has its own field list because `tutorial` below is a vector of it.
RR_REFLECT_IMPL(TutorialHandler::Tutorial, Tutorial, true) {
  t.field("tutorialName", &TutorialHandler::Tutorial::tutorialName);
  t.field("tutorialEnableObj", &TutorialHandler::Tutorial::tutorialEnableObj);
  t.field("tutorialPointer", &TutorialHandler::Tutorial::tutorialPointer);
}

RR_REFLECT(TutorialHandler) {
  t.field("tutorial", &TutorialHandler::tutorial);
  t.field("tutorialIndex", &TutorialHandler::tutorialIndex);
  t.field("fadeImage", &TutorialHandler::fadeImage);
  t.field("ref_LeanMultiUpdate", &TutorialHandler::ref_LeanMultiUpdate);
  t.field("ref_LeanPitchYaw", &TutorialHandler::ref_LeanPitchYaw);
  t.field("enemy", &TutorialHandler::enemy);
  t.field("enemyPos", &TutorialHandler::enemyPos);
  t.field("startPanel", &TutorialHandler::startPanel);
  t.field("endPanel", &TutorialHandler::endPanel);
  t.field("loadingPanel", &TutorialHandler::loadingPanel);
  t.operation("TutorialStart", &TutorialHandler::TutorialStart);
  t.operation("TutorialEnd", &TutorialHandler::TutorialEnd);
  t.operation("UpdateTutorialState", &TutorialHandler::UpdateTutorialState);
}
