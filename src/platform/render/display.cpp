/*
 * Routes callers to the installed display or, while none is set, to one function-static fallback
 * whose settings last between calls.
 */
#include "render/display.h"

namespace rr {

namespace {
Display* installedDisplay = nullptr;
}  // namespace

Display::~Display() { uninstall(this); }

Display& Display::current() {
  static KeptDisplay kept;
  return installedDisplay ? *installedDisplay : kept;
}

void Display::install(Display* display) { installedDisplay = display; }

void Display::uninstall(const Display* display) {
  if (installedDisplay == display) installedDisplay = nullptr;
}

}  // namespace rr
