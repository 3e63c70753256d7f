/*
 * Fades the screen to opaque and then loads scene 0. The fade needs both this zone entered and the
 * EndTrigger's flag set, in either order.
 */
#include "gameflow/end_zone.h"

#include <algorithm>

#include "core/engine.h"
#include "core/log.h"
#include "physics/collider.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

void EndZone::onTriggerEnter(Collider& other) {
  if (other.object().layer() == Layers::nameToLayer("Player")) startFade = true;
}

void EndZone::onFrame() {
  if (!startFade) return;
  EndTrigger* end = endTrigger.get();
  Image* image = fader.get();
  if (!end || !image) {
    if (!reported_) Log::error("EndZone " + object().path() + ": endTrigger or fader is not set");
    reported_ = true;
    return;
  }
  if (!end->reachedTheEnd) return;
  Color c = image->color;
  if (c.a != 1) {
    // Covers a fraction of what is left: at fadeSpeed 0.5, alpha goes 0, 0.5, 0.75, 0.875, 0.9375,
    // 0.96875.
    c.a = std::clamp(c.a + (1 - c.a) * fadeSpeed, 0.0f, 1.0f);
    image->color = c;
  }
  // Steps shrink near 1, so the load starts above 0.95, the fifth step in that example, and
  // initiatedLoad keeps it to one.
  if (c.a > 0.95f && !initiatedLoad) {
    initiatedLoad = true;
    engine().scenes().loadScene(0);
    startFade = false;
  }
}

RR_REFLECT(EndZone) {
  t.field("endTrigger", &EndZone::endTrigger);
  t.field("fader", &EndZone::fader);
  t.field("fadeSpeed", &EndZone::fadeSpeed);
  t.field("initiatedLoad", &EndZone::initiatedLoad);
  t.field("startFade", &EndZone::startFade);
}

}  // namespace rr
