/*
 * Turns the object a little on each frame, scaled by the frame's time.
 */
#include "gameflow/rotate.h"

#include "core/object.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

void rotate::onFrame() {
  Transform& t = transform();
  // The turn is multiplied on the right, which keeps it about the object's own axis; speed 20 over
  // a 0.05 s frame gives 1 degree.
  t.setLocalRotation(t.localRotation() * Quat::euler(0, static_cast<float>(speed) * Time::deltaTime(), 0));
}

RR_REFLECT(rotate) { t.field("speed", &rotate::speed); }

}  // namespace rr
