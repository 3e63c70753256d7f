/*
 * Sets the active flag of a target object through three operations that scene data can call by
 * name, logging an error when there is no target.
 */
#include "ui/panel_switch.h"

#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

using rr::PanelSwitch;

RR_REFLECT(PanelSwitch) {
  t.field("target", &PanelSwitch::target);
  t.operation("Show", &PanelSwitch::Show);
  t.operation("Hide", &PanelSwitch::Hide);
  t.operation("Toggle", &PanelSwitch::Toggle);
}

namespace rr {

void PanelSwitch::set(bool on, const char* operation) {
  Object* o = target.get();
  if (!o) {
    Log::error("PanelSwitch on " + object().path() + ": " + operation + " without a target");
    return;
  }
  o->setActive(on);
}

void PanelSwitch::Show() { set(true, "Show"); }
void PanelSwitch::Hide() { set(false, "Hide"); }
void PanelSwitch::Toggle() {
  // Flips the target's own flag, whatever its parents' state; set() is reached only to log the
  // missing target.
  if (Object* o = target.get())
    o->setActive(!o->activeSelf());
  else
    set(true, "Toggle");
}

}  // namespace rr
