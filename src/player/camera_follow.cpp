/*
 * Trails a target at a fixed offset, measured once before the first frame and applied after each
 * frame's updates.
 */
#include "player/camera_follow.h"

#include <algorithm>

#include "scene/reflection.h"

using rr::CameraFollow;

RR_REFLECT(CameraFollow) {
  t.staticField("instance", &CameraFollow::instance);
  t.field("speed", &CameraFollow::speed);
  t.field("offset", &CameraFollow::offset);
  t.field("target", &CameraFollow::target);
}

namespace rr {

void CameraFollow::onCreated() { instance.claim(this); }

void CameraFollow::onFirstFrame() {
  // Replaces any offset set in the scene. It points from this object to the target, which is why
  // onAfterFrame subtracts it.
  if (Object* t = target.get()) offset = t->transform().position() - transform().position();
}

void CameraFollow::onAfterFrame() {
  Object* t = target.get();
  if (!t) return;
  const Vec3 goal = t->transform().position() - offset;
  const Vec3 position = transform().position();
  const Vec3 gap = goal - position;
  const float length = gap.length();
  // A negative speed would walk away from the goal for ever; it stands still instead.
  const float step = std::max(speed, 0.0f);
  // The last step lands exactly on the goal instead of passing it. With a gap of 10 and a speed of
  // 2, the else branch covers 2/10 of the gap.
  if (length <= step || length == 0.0f)
    transform().setPosition(goal);
  else
    transform().setPosition(position + gap * (step / length));
}

}  // namespace rr
