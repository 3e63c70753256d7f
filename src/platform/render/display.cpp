#include "render/display.h"

namespace rr {

namespace {
Display* installed = nullptr;
}  // namespace

Display::~Display() { uninstall(this); }

Display& Display::current() {
  static KeptDisplay kept;
  return installed ? *installed : kept;
}

void Display::install(Display* display) { installed = display; }

void Display::uninstall(const Display* display) {
  if (installed == display) installed = nullptr;
}

}  // namespace rr
