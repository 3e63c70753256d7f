/*
 * Builds the simulated ad services, publishes them through process-wide hooks and takes them down
 * again in the destructor. The constructor loads the profile, then the package list, and only then
 * installs the services and joins them to the engine's systems. A scenario's `ads` value is
 * checked by a handler registered during static initialisation and reaches the live set-up through
 * g_current. Views, overlays and closing go over both networks.
 */
#include "app/ads_setup.h"

#include <filesystem>

#include "ads/cross_promotion_manager.h"
#include "app/scenario.h"
#include "app/scenario_hooks.h"
#include "scene/asset_ref.h"
#include "sdk/ad_activity.h"

namespace rr {

namespace {

namespace fs = std::filesystem;

// Set last in the constructor. The destructor clears it only while it still points to that object,
// so a newer set-up keeps its place.
AdsSetup* g_current = nullptr;

// The member is checked when a scenario file is read, before any run starts, so the
// handler is there from the start; it applies to whichever set-up is live.
[[maybe_unused]] const bool g_registered = [] {
  ScenarioMemberHandler handler;
  handler.validate = [](const nlohmann::json& value, const std::string& path) {
    AdProfileError error;
    // The profile's error path is relative to the checked value, so it is joined on: path "ads"
    // and error path "x" give "ads.x".
    if (!AdSimulationProfile::check(value, error))
      throw ScenarioError(error.path.empty() ? path : path + "." + error.path, error.message);
  };
  handler.apply = [](Engine&, const nlohmann::json* value) {
    std::string error;
    if (g_current && !g_current->applyScenario(value, error)) Log::error("ads: " + error);
  };
  ScenarioHooks::setMemberHandler("ads", std::move(handler));
  return true;
}();

}  // namespace

AdsSetup::AdsSetup(Engine& engine, const AdsOptions& options)
    : engine_(engine),
      servicesFile_((fs::path(options.assetsDir) / "services.json").string()),
      services_(options.deterministic ? AdNetworkThread::Mode::Stepped : AdNetworkThread::Mode::RealTime,
                options.dataPath.empty() ? std::string() : (fs::path(options.dataPath) / "ad_revenue.jsonl").string()) {
  std::string error;
  if (!applyScenario(nullptr, error)) Log::error("ads: " + error);
  // A services.json that is absent or cannot be read skips the package list without a log line
  // here; only a failed loadJson is logged.
  std::error_code ec;
  std::string text;
  if (fs::exists(servicesFile_, ec) && Assets::readFile(servicesFile_, text) &&
      !packages_.loadJson(text, "installedPackages", error))
    Log::error("ads: " + error);
  PackageManager::setActive(&packages_);
  CrossPromotionManager::resultQueue = options.resultQueue;
  services_.setReachability([&engine] { return engine.application().internetReachable(); });
  services_.install();
  engine_.addSystem(&services_);
  AdActivity::setListener([](const std::string& format, const std::string& network, const std::string& action,
                             bool fullScreen) { ScenarioHooks::adAction(format, network, action, fullScreen); });
  g_current = this;
}

AdsSetup::~AdsSetup() {
  if (g_current == this) g_current = nullptr;
  AdActivity::setListener(nullptr);
  // The engine was given a pointer to a member, so it has to be taken back before this object
  // goes.
  engine_.removeSystem(&services_);
  services_.uninstall();
  PackageManager::setActive(nullptr);
  CrossPromotionManager::resultQueue = nullptr;
}

bool AdsSetup::applyScenario(const nlohmann::json* overrides, std::string& error) {
  return services_.loadProfile(servicesFile_, overrides, error);
}

std::vector<AdViewState> AdsSetup::views() {
  std::vector<AdViewState> out = services_.adNetwork().views();
  for (auto& v : services_.mediationNetwork().views()) out.push_back(v);
  return out;
}

std::vector<AdOverlayState> AdsSetup::overlays() {
  std::vector<AdOverlayState> out;
  if (auto o = services_.adNetwork().overlay()) out.push_back(*o);
  if (auto o = services_.mediationNetwork().overlay()) out.push_back(*o);
  return out;
}

void AdsSetup::close(const std::string& network) {
  if (auto o = services_.adNetwork().overlay(); o && o->network == network) services_.adNetwork().closeOverlay();
  if (auto o = services_.mediationNetwork().overlay(); o && o->network == network)
    services_.mediationNetwork().closeOverlay();
}

}  // namespace rr
