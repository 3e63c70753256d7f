/*
 * Turns a transform by pitch and yaw, keeping the wanted angles apart from the shown ones. The
 * setters change only the wanted pair, within its clamps; after each frame the shown pair moves
 * towards it and is written as the local rotation. Calling snap skips the easing.
 */
#include "touch/pitch_yaw.h"

#include <cmath>

#include "core/engine.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// A minimum above the maximum wins, so a reversed clamp still ends at a fixed angle.
float clampAngle(float v, bool on, float min, float max) {
  if (!on) return v;
  if (v > max) v = max;
  if (v < min) v = min;
  return v;
}

// `to` - `from` folded into [-180, 180): the shorter way round.
float deltaAngle(float from, float to) {
  float d = std::fmod(to - from + 180.0f, 360.0f);
  // fmod keeps the sign of its dividend: from 350 to 10 it gives -160, which becomes 200 here and
  // returns as 20.
  if (d < 0) d += 360.0f;
  return d - 180.0f;
}

}  // namespace

void PitchYaw::rotateToDelta(Vec2 drag) {
  setYaw(yaw + drag.x * yawSensitivity);
  // Pitch takes the drag with the opposite sign to yaw.
  setPitch(pitch - drag.y * pitchSensitivity);
}

void PitchYaw::setPitch(float degrees) { pitch = clampAngle(degrees, pitchClamp, pitchMin, pitchMax); }

void PitchYaw::setYaw(float degrees) { yaw = clampAngle(degrees, yawClamp, yawMin, yawMax); }

void PitchYaw::snap() {
  shownPitch_ = pitch;
  shownYaw_ = yaw;
  apply();
}

void PitchYaw::onFirstFrame() {
  // The scene's angles obey the clamps too.
  setPitch(pitch);
  setYaw(yaw);
  snap();
}

void PitchYaw::onAfterFrame() {
  if (damping <= 0) {
    snap();
    return;
  }
  // Exponential easing makes the progress independent of frame rate: damping 5 over 0.1 s covers
  // about 39% of the gap, in one frame or in two halves.
  const float t = 1.0f - std::exp(-damping * static_cast<float>(engine().clock().frameDelta));
  shownPitch_ += deltaAngle(shownPitch_, pitch) * t;
  shownYaw_ += deltaAngle(shownYaw_, yaw) * t;
  apply();
}

// Replaces the whole local rotation, with roll fixed at zero.
void PitchYaw::apply() { transform().setLocalRotation(Quat::euler(shownPitch_, shownYaw_, 0)); }

}  // namespace rr

using rr::PitchYaw;

RR_REFLECT(PitchYaw) {
  t.field("pitch", &PitchYaw::pitch);
  t.field("yaw", &PitchYaw::yaw);
  t.field("yawSensitivity", &PitchYaw::yawSensitivity);
  t.field("pitchSensitivity", &PitchYaw::pitchSensitivity);
  t.field("pitchClamp", &PitchYaw::pitchClamp);
  t.field("pitchMin", &PitchYaw::pitchMin);
  t.field("pitchMax", &PitchYaw::pitchMax);
  t.field("yawClamp", &PitchYaw::yawClamp);
  t.field("yawMin", &PitchYaw::yawMin);
  t.field("yawMax", &PitchYaw::yawMax);
  t.field("damping", &PitchYaw::damping);
  t.operation("setPitch", &PitchYaw::setPitch);
  t.operation("setYaw", &PitchYaw::setYaw);
  t.operation("snap", &PitchYaw::snap);
}
