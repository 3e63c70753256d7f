/*
 * Interpolates one transform property from the value captured at Play to a fixed goal, shaping
 * elapsed time with an easing curve. Play records the start and clears the clock, onFrame advances
 * it and writes the value, and the last frame writes the goal itself before calling back.
 * Code-made tweens go through make, which fills in the fields, marks the tween for removal and
 * starts it.
 */
#include "tween/tween.h"

#include <cmath>
#include <numbers>

#include "core/object.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(Ease, {{"Linear", Ease::Linear},
               {"InQuad", Ease::InQuad},
               {"OutQuad", Ease::OutQuad},
               {"InOutQuad", Ease::InOutQuad},
               {"InCubic", Ease::InCubic},
               {"OutCubic", Ease::OutCubic},
               {"InOutCubic", Ease::InOutCubic},
               {"InOutSine", Ease::InOutSine},
               {"OutBack", Ease::OutBack}});
RR_ENUM(TweenProperty, {{"LocalPosition", TweenProperty::LocalPosition}, {"LocalScale", TweenProperty::LocalScale}});

RR_REFLECT(Tween) {
  t.field("property", &Tween::property);
  t.field("to", &Tween::to);
  t.field("duration", &Tween::duration);
  t.field("ease", &Tween::ease);
  t.field("unscaledTime", &Tween::unscaledTime);
  t.field("playOnStart", &Tween::playOnStart);
  t.field("removeWhenDone", &Tween::removeWhenDone);
  t.operation("Play", &Tween::Play);
  t.operation("Stop", &Tween::Stop);
}

float eased(Ease ease, float t) {
  t = clamp01(t);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The two halves meet at t = 0.5, where both formulas give 0.5; the cubic pair below joins at
    // the same value.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutSine: return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t);
    case Ease::OutBack: {
      // c3 has to be c1 + 1 for the curve to start at 0: at t = 0, u is -1 and the sum is 1 - c3 +
      // c1.
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Vec3 Tween::value() const {
  const Transform& t = transform();
  return property == TweenProperty::LocalScale ? t.localScale() : t.localPosition();
}

void Tween::apply(Vec3 v) {
  if (property == TweenProperty::LocalScale)
    transform().setLocalScale(v);
  else
    transform().setLocalPosition(v);
}

void Tween::Play() {
  // Two playing tweens of one property would overwrite each other every frame, so the others are
  // stopped first. Stopping also destroys those marked removeWhenDone, and their callbacks do not
  // run.
  for (Tween* other : object().getComponents<Tween>())
    if (other != this && other->property == property) other->Stop();
  from_ = value();
  elapsed_ = 0;
  playing_ = true;
}

void Tween::Stop() {
  playing_ = false;
  if (removeWhenDone) Object::destroy(this);
}

void Tween::onFirstFrame() {
  if (playOnStart) Play();
}

void Tween::onFrame() {
  if (!playing_) return;
  elapsed_ += unscaledTime ? Time::realDeltaTime() : Time::deltaTime();
  // A duration of 0 or less counts as finished, which also avoids dividing by zero. With duration
  // 0.5 and 0.25 s elapsed t is 0.5, and OutQuad puts the value three quarters of the way.
  const float t = duration > 0 ? elapsed_ / duration : 1;
  if (t < 1) {
    apply(lerp(from_, to, eased(ease, t)));
    return;
  }
  apply(to);
  // Cleared before the callback, so that a Play made inside it is not undone afterwards.
  playing_ = false;
  // Removed first: a completion that throws must not leave the tween behind.
  if (removeWhenDone) Object::destroy(this);
  if (onComplete) {
    auto done = onComplete;  // the callback may start this tween again
    done();
  }
}

Tween* Tween::make(Object& target, TweenProperty property, Vec3 to, float duration, Ease ease,
                   std::function<void()> onComplete) {
  auto* tween = target.addComponent<Tween>();
  tween->property = property;
  tween->to = to;
  tween->duration = duration;
  tween->ease = ease;
  tween->removeWhenDone = true;
  tween->onComplete = std::move(onComplete);
  // Play comes last because it reads property, both to find rivals and to capture the start value.
  // playOnStart keeps its default of false, so onFirstFrame does not start the tween a second
  // time.
  tween->Play();
  return tween;
}

Tween* Tween::scale(Object& target, Vec3 to, float duration, Ease ease, std::function<void()> onComplete) {
  return make(target, TweenProperty::LocalScale, to, duration, ease, std::move(onComplete));
}

Tween* Tween::move(Object& target, Vec3 to, float duration, Ease ease, std::function<void()> onComplete) {
  return make(target, TweenProperty::LocalPosition, to, duration, ease, std::move(onComplete));
}

}  // namespace rr
