/*
 * Switches the no-internet panel's object off when the manager is gone, its connectivity setting
 * is off, or the network is reachable.
 */
#include "ads/internet_connectivity.h"

#include "ads/ads_manager.h"
#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(InternetConnectivity) {}

void InternetConnectivity::onFrame() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads || !ads->internetConnectivityState || engine().application().internetReachable())
    object().setActive(false);
}

}  // namespace rr
