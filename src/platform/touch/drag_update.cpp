/*
 * Passes each frame's pointer axes to the target as one drag, unscaled by frame time. A missing
 * target is logged once and then skipped until one is set.
 */
#include "touch/drag_update.h"

#include "core/log.h"
#include "core/object.h"
#include "input/input.h"
#include "scene/reflection.h"

namespace rr {

void DragUpdate::onEnabled() { reportedMissingTarget_ = false; }

void DragUpdate::onFrame() {
  PitchYaw* pitchYaw = target.get();
  if (!pitchYaw) {
    // Once per switch-on, not every frame.
    if (!reportedMissingTarget_) Log::error("DragUpdate " + object().path() + ": target is not set; dragging turns nothing");
    reportedMissingTarget_ = true;
    return;
  }
  const Input& input = Input::current();
  const Vec2 drag{input.getAxis(horizontalAxis), input.getAxis(verticalAxis)};
  // A still pointer leaves the target's angles alone, since even a zero drag would run them
  // through the clamps again.
  if (drag.x != 0 || drag.y != 0) pitchYaw->rotateToDelta(drag);
}

}  // namespace rr

using rr::DragUpdate;

RR_REFLECT(DragUpdate) {
  t.field("target", &DragUpdate::target);
  t.field("horizontalAxis", &DragUpdate::horizontalAxis);
  t.field("verticalAxis", &DragUpdate::verticalAxis);
}
