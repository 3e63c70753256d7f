/*
 * Fires scene bindings when a named key goes down or up. The name is looked up on enabling or
 * after it changes, and each frame polls the current input with that result.
 */
#include "ui/key_shortcut.h"

#include "core/log.h"
#include "core/object.h"
#include "input/input.h"
#include "scene/reflection.h"

using rr::KeyShortcut;

RR_REFLECT(KeyShortcut) {
  t.field("key", &KeyShortcut::key);
  t.field("onKeyDown", &KeyShortcut::onKeyDown);
  t.field("onKeyUp", &KeyShortcut::onKeyUp);
}

namespace rr {

void KeyShortcut::onEnabled() { resolve(); }

void KeyShortcut::resolve() {
  // Remembered even when the lookup fails, so an unknown name warns at the lookup and not on every
  // frame.
  resolvedName_ = key;
  resolved_ = keyFromName(key);
  if (!resolved_ && !key.empty()) Log::warning("KeyShortcut on " + object().path() + ": no key is called \"" + key + "\"");
}

void KeyShortcut::onFrame() {
  // The key may be changed at run time; look it up again only then.
  if (resolvedName_ != key) resolve();
  if (!resolved_) return;
  const Input& input = Input::current();
  if (input.getKeyDown(*resolved_)) invokeBindings(onKeyDown, *this, "onKeyDown");
  if (input.getKeyUp(*resolved_)) invokeBindings(onKeyUp, *this, "onKeyUp");
}

}  // namespace rr
