/*
 * Makes Surface's colour and visibility reachable as the fields "color" and "visible".
 */
#include "render/surface.h"

#include "scene/reflection.h"

namespace rr {

RR_REFLECT(Surface) {
  t.field("color", &Surface::color);
  t.field("visible", &Surface::visible);
}

}  // namespace rr
