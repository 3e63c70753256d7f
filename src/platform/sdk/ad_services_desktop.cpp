/*
 * Owns the simulated services and the two threads they work on. install() makes the services
 * active, frameStart() steps both networks and then raises the events held for the main thread,
 * and the destructor undoes this in reverse: uninstall, services, threads.
 */
#include "sdk/ad_services_desktop.h"

namespace rr {

DesktopAdServices::DesktopAdServices(AdNetworkThread::Mode mode, std::string revenueFile)
    : primaryThread_(std::make_unique<AdNetworkThread>(mode)),
      mediationThread_(std::make_unique<AdNetworkThread>(mode)),
      adNetwork_(std::make_unique<DesktopAdNetwork>(*primaryThread_)),
      mediation_(std::make_unique<DesktopMediationNetwork>(*mediationThread_)),
      consent_(std::make_unique<DesktopConsentSdk>(*primaryThread_)),
      attribution_(std::make_unique<DesktopAttributionService>(std::move(revenueFile))) {}

DesktopAdServices::~DesktopAdServices() {
  uninstall();
  // The services go quiet before their threads stop.
  adNetwork_.reset();
  mediation_.reset();
  consent_.reset();
  // Destroying a thread joins its worker, so this waits for a task that is still running.
  primaryThread_.reset();
  mediationThread_.reset();
}

bool DesktopAdServices::loadProfile(const std::string& servicesFile, const nlohmann::json* overrides,
                                    std::string& error) {
  auto base = AdSimulationProfile::readServicesFile(servicesFile, error);
  if (!base) return false;
  AdProfileError e;
  auto profile = AdSimulationProfile::parse(*base, overrides, e);
  if (!profile) {
    error = e.path + ": " + e.message;
    return false;
  }
  // Reached only after the whole profile has parsed, so a failure above leaves the current one in
  // use.
  setProfile(*profile);
  return true;
}

void DesktopAdServices::setProfile(const AdSimulationProfile& profile) {
  profile_ = profile;
  adNetwork_->setProfile(profile);
  mediation_->setProfile(profile);
  consent_->setProfile(profile);
}

void DesktopAdServices::setReachability(std::function<bool()> reachable) {
  adNetwork_->setReachability(reachable);
  mediation_->setReachability(std::move(reachable));
}

void DesktopAdServices::install() {
  AdNetwork::setActive(adNetwork_.get());
  MediationNetwork::setActive(mediation_.get());
  ConsentSdk::setActive(consent_.get());
  AttributionService::setActive(attribution_.get());
  installed_ = true;
}

void DesktopAdServices::uninstall() {
  // Makes a second call do nothing, as when the destructor follows an explicit uninstall().
  if (!installed_) return;
  installed_ = false;
  // Each slot is cleared only while it still holds our service, so a replacement installed later
  // by someone else stays active.
  if (&AdNetwork::active() == adNetwork_.get()) AdNetwork::setActive(nullptr);
  if (&MediationNetwork::active() == mediation_.get()) MediationNetwork::setActive(nullptr);
  if (&ConsentSdk::active() == consent_.get()) ConsentSdk::setActive(nullptr);
  if (&AttributionService::active() == attribution_.get()) AttributionService::setActive(nullptr);
}

void DesktopAdServices::frameStart(double realDelta) {
  // A fixed order keeps stepped runs reproducible.
  primaryThread_->advance(realDelta);
  mediationThread_->advance(realDelta);
  // Comes after the steps so that events held during this frame's advance are raised in the same
  // frame. In RealTime both advances return at once and this still delivers what has been held.
  adNetwork_->pumpMainThread();
}

}  // namespace rr
