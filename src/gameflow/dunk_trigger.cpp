/*
 * Opens a door for whatever enters on the "Ball" layer. No state is kept, so each entry plays the
 * clip and sound again; a missing sound is skipped without a report.
 */
#include "gameflow/dunk_trigger.h"

#include "core/log.h"
#include "core/object.h"
#include "physics/collider.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void DunkTrigger::onTriggerEnter(Collider& other) {
  if (other.object().layer() != Layers::nameToLayer("Ball")) return;
  if (Animator* door = slideDoor.get())
    door->play("slideOpen");
  else
    Log::error("DunkTrigger " + object().path() + ": slideDoor is not set");
  if (AudioSource* s = audioSource.get()) s->play();
}

RR_REFLECT(DunkTrigger) {
  t.field("slideDoor", &DunkTrigger::slideDoor);
  t.field("audioSource", &DunkTrigger::audioSource);
}

}  // namespace rr
