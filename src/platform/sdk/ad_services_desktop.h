#pragma once
// The simulated outside services of advertising, as the app installs them: the primary
// ad network, the consent SDK (on the primary network's thread), the mediation network
// (on its own thread) and the attribution service. As an engine system it moves the
// networks' clocks each frame (Stepped) and raises the primary network's main-thread
// events at the start of the frame.
//
// Wiring, in the app: make one, setProfile() from assets/services.json with the
// scenario's "ads" member merged over it, install(), engine.addSystem(&services).
#include <memory>
#include <string>

#include "core/engine.h"
#include "sdk/ad_network_desktop.h"
#include "sdk/ad_network_thread.h"
#include "sdk/ad_simulation_profile.h"
#include "sdk/attribution_desktop.h"
#include "sdk/consent_sdk_desktop.h"
#include "sdk/mediation_network_desktop.h"

namespace rr {

class DesktopAdServices : public EngineSystem {
 public:
  // `revenueFile`: where the attribution records go (empty: log only).
  explicit DesktopAdServices(AdNetworkThread::Mode mode, std::string revenueFile = {});
  ~DesktopAdServices() override;  // uninstalls what it installed
  DesktopAdServices(const DesktopAdServices&) = delete;
  DesktopAdServices& operator=(const DesktopAdServices&) = delete;

  // The services file's "ads" member with `overrides` over it; false with `error` (one
  // line naming the member) when either is not right, and the profile stays as it was.
  bool loadProfile(const std::string& servicesFile, const nlohmann::json* overrides, std::string& error);
  void setProfile(const AdSimulationProfile& profile);
  const AdSimulationProfile& profile() const { return profile_; }
  // The platform's internet reachability, asked by both networks at each load.
  void setReachability(std::function<bool()> reachable);

  // Makes these the active services; uninstall() puts the fallbacks back.
  void install();
  void uninstall();

  void frameStart(double realDelta) override;

  DesktopAdNetwork& adNetwork() { return *adNetwork_; }
  DesktopMediationNetwork& mediationNetwork() { return *mediation_; }
  DesktopConsentSdk& consent() { return *consent_; }
  DesktopAttributionService& attribution() { return *attribution_; }
  AdNetworkThread& primaryThread() { return *primaryThread_; }
  AdNetworkThread& mediationThread() { return *mediationThread_; }

 private:
  std::unique_ptr<AdNetworkThread> primaryThread_, mediationThread_;
  std::unique_ptr<DesktopAdNetwork> adNetwork_;
  std::unique_ptr<DesktopMediationNetwork> mediation_;
  std::unique_ptr<DesktopConsentSdk> consent_;
  std::unique_ptr<DesktopAttributionService> attribution_;
  AdSimulationProfile profile_;
  bool installed_ = false;
};

}  // namespace rr
