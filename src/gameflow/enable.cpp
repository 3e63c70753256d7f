/*
 * Asks about the interstitial only at the moment of switching on; one that becomes ready later
 * does not open the panel.
 */
#include "gameflow/enable.h"

#include "ads/ads_manager.h"
#include "scene/reflection.h"

namespace rr {

void enable::onEnabled() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads || !ads->CheckInterstitialIsAvailable()) return;
  if (Object* panel = adspanel.get()) panel->setActive(true);
}

RR_REFLECT(enable) { t.field("adspanel", &enable::adspanel); }

}  // namespace rr
