/*
 * Turns pointer events into a picture swap, an animation and a sound. The picture changes on each
 * event, while enter and exit leave the rest alone if an idle or hover animation is still under
 * way.
 */
#include "frontend/buttons_animation.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

// A state that has run to its end (normalized time 1 or more) no longer counts as playing; without
// an animator the answer is false.
bool Buttons_animation::playing(const std::string& state) const {
  Animator* animator = thisAnimator.get();
  return animator && animator->getCurrentStateName(animLayer) == state &&
         animator->getCurrentNormalizedTime(animLayer) < 1;
}

void Buttons_animation::show(const std::string& sprite) {
  if (Image* image = sourceImg.get())
    image->sprite = sprite;
  else
    Log::error("Buttons_animation " + object().path() + ": sourceImg is not set");
}

// A button without an animator keeps its picture swap and sounds: the animation is extra.
void Buttons_animation::play(const std::string& state) {
  if (Animator* animator = thisAnimator.get()) animator->play(state, animLayer);
}

void Buttons_animation::sound(const AssetRef<AudioClip>& clip) {
  AudioSource* source = audioSource.get();
  if (!source) {
    Log::error("Buttons_animation " + object().path() + ": audioSource is not set");
    return;
  }
  // A sound is dropped, not queued, while the source is busy.
  if (!source->isPlaying()) source->playOneShot(clip);
}

void Buttons_animation::onPointerEnter() {
  show(hover);
  // Tested after the picture swap, so a pointer moving quickly in and out still gets the right
  // picture without restarting animations.
  if (playing(hoverAnimation) || playing(idleAnimation)) return;
  play(hoverAnimation);
  sound(hoverSound);
}

void Buttons_animation::onPointerExit() {
  show(normal);
  if (playing(idleAnimation) || playing(hoverAnimation)) return;
  play(idleAnimation);
}

void Buttons_animation::onPointerClick() {
  // The normal picture returns although the pointer may still be over the button; the hover
  // picture comes back with the next enter.
  show(normal);
  sound(popSound);
}

RR_REFLECT(Buttons_animation) {
  using B = Buttons_animation;
  t.field("normal", &B::normal);
  t.field("hover", &B::hover);
  t.field("sourceImg", &B::sourceImg);
  t.field("thisAnimator", &B::thisAnimator);
  t.field("idleAnimation", &B::idleAnimation);
  t.field("hoverAnimation", &B::hoverAnimation);
  t.field("animLayer", &B::animLayer);
  t.field("audioSource", &B::audioSource);
  t.field("hoverSound", &B::hoverSound);
  t.field("popSound", &B::popSound);
}

}  // namespace rr
