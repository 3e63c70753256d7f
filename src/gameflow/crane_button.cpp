/*
 * Plays one of two crane clips when a hand enters the button with a fire input held.
 */
#include "gameflow/crane_button.h"

#include "core/log.h"
#include "core/object.h"
#include "input/input.h"
#include "physics/collider.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void CraneButton::onTriggerEnter(Collider& other) {
  if (other.object().layer() != Layers::nameToLayer("RagdollHands")) return;
  const Input& input = Input::current();
  // Input is read only on entering: a hand already inside that starts to hold fire must leave and
  // enter again.
  if (input.getAxis("Fire1") == 0 && input.getAxis("Fire2") == 0) return;
  if (Animator* crane = blueContainer.get())
    crane->play(isReverseButton ? "MoveCrane2" : "MoveCrane");
  else
    Log::error("CraneButton " + object().path() + ": blueContainer is not set");
  if (AudioSource* s = audioSource.get()) {
    // Stopped first, so a repeated press starts the sound afresh.
    s->stop();
    s->play();
  }
}

RR_REFLECT(CraneButton) {
  t.field("blueContainer", &CraneButton::blueContainer);
  t.field("isReverseButton", &CraneButton::isReverseButton);
  t.field("audioSource", &CraneButton::audioSource);
}

}  // namespace rr
