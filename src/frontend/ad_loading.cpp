/*
 * Enabling the object starts a countdown of three one-second waits; a missing text is reported but
 * does not stop it, and the interstitial is requested before the object is switched off.
 */
#include "frontend/ad_loading.h"

#include "core/log.h"
#include "core/object.h"
#include "frontend/loading_support.h"
#include "scene/reflection.h"

namespace rr {

void Ad_loading::onEnabled() { startRoutine(CountDown()); }

Routine Ad_loading::CountDown() {
  bool reported = false;
  for (const char* n : {"3", "2", "1"}) {
    if (Text* t = timer.get())
      t->text = n;
    else
      loading::reportMissing(*this, "timer", reported);
    co_await waitRealSeconds(1);
  }
  loading::requestInterstitial();
  object().setActive(false);
}

RR_REFLECT(Ad_loading) { t.field("timer", &Ad_loading::timer); }

}  // namespace rr
