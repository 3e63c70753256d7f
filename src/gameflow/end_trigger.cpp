/*
 * Sets a flag when something on the "Player" layer enters; EndZone checks it every frame while
 * waiting to fade.
 */
#include "gameflow/end_trigger.h"

#include "core/object.h"
#include "physics/collider.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void EndTrigger::onTriggerEnter(Collider& other) {
  if (other.object().layer() == Layers::nameToLayer("Player")) reachedTheEnd = true;
}

RR_REFLECT(EndTrigger) { t.field("reachedTheEnd", &EndTrigger::reachedTheEnd); }

}  // namespace rr
