/*
 * Compares the three plates with the door's remembered state on each frame, and starts the door
 * animation and its sound only when the two differ. `opened` is that memory, so one change of the
 * plates gives one swing.
 */
#include "gameflow/open_door.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

void OpenDoor::swing(float speed) {
  if (Animator* a = door.get()) {
    a->setFloat("DoorSpeed", speed);
    a->play("Open");
  }
  if (AudioSource* s = audioSource.get()) s->play();
}

void OpenDoor::onFrame() {
  BlockTrigger* p1 = trigger1.get();
  BlockTrigger* p2 = trigger2.get();
  BlockTrigger* p3 = trigger3.get();
  if (!p1 || !p2 || !p3 || !door) {
    // The check runs on each frame, so `reported_` keeps a badly set up door to a single error
    // line.
    if (!reported_) Log::error("OpenDoor " + object().path() + ": a plate or the door is not set");
    reported_ = true;
    return;
  }
  const bool satisfied = p1->block1 && p2->block2 && p3->block3;
  if (satisfied && !opened) {
    opened = true;
    swing(1);
  } else if (!satisfied && opened) {
    opened = false;
    swing(-1);
  }
}

RR_REFLECT(OpenDoor) {
  t.field("trigger1", &OpenDoor::trigger1);
  t.field("trigger2", &OpenDoor::trigger2);
  t.field("trigger3", &OpenDoor::trigger3);
  t.field("door", &OpenDoor::door);
  t.field("audioSource", &OpenDoor::audioSource);
  t.field("opened", &OpenDoor::opened);
}

}  // namespace rr
