/*
 * Builds the services in the constructor and takes them down in the destructor. Analytics and
 * remote configuration are both given the one continuation queue, which joins the engine ahead of
 * the remote configuration. Both services are then published process-wide, and two hooks link them
 * to the scenario side: sent events go out, and a scenario's document comes in through a
 * file-level pointer to the live object.
 */
#include "app/services_setup.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/scenario_hooks.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "services/remote_config_manager.h"

namespace rr {

namespace fs = std::filesystem;

namespace {

ServicesSetup* g_currentServices = nullptr;

// An empty list gives {} rather than null, and each value keeps its own JSON type. When a name
// comes twice, the later value wins.
nlohmann::json parametersAsJson(const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::json out = nlohmann::json::object();
  for (const AnalyticsParameter& p : parameters) std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
  return out;
}

// An empty data path stays empty: a bare file name would land in the working folder.
std::string inData(const std::string& dataPath, const char* file) {
  return dataPath.empty() ? std::string() : (fs::path(dataPath) / file).string();
}

}  // namespace

ServicesSetup::ServicesSetup(Engine& engine, const ServicesOptions& options) : engine_(engine) {
  AnalyticsManager::resetProcessValues();
  RemoteConfigManager::resetProcessValues();
  MyRemoteConfigController::resetProcessValues();

  queue_.setWaitForWork(options.deterministic);
  engine_.addSystem(&queue_);

  analytics_ = std::make_unique<DesktopAnalyticsService>(inData(options.dataPath, AnalyticsEventLog::kFileName), queue_);

  DesktopRemoteConfigOptions rc;
  rc.address = options.remoteConfig.empty() ? (fs::path(options.assetsDir) / "remote-config.json").string()
                                            : options.remoteConfig;
  rc.activatedPath = inData(options.dataPath, kActivatedConfigFile);
  rc.timeoutSeconds = options.fetchTimeoutSeconds;
  rc.pollSeconds = options.pollSeconds;
  remoteConfig_ = std::make_unique<DesktopRemoteConfigService>(rc, queue_);
  addressGiven_ = !options.remoteConfig.empty();
  if (options.deterministic) {
    Engine* e = &engine_;
    // The engine's real seconds are read as time since the clock's epoch, so a realTime of 90 is a
    // minute and a half after it.
    remoteConfig_->setClock([e] {
      auto since = std::chrono::duration<double>(e->clock().realTime);
      return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(since));
    });
  }
  engine_.addSystem(remoteConfig_.get());

  AnalyticsService::setActive(analytics_.get());
  RemoteConfigService::setDefaultInstance(remoteConfig_.get());

  AnalyticsService::setSentListener([](const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    ScenarioHooks::eventSent(name, parametersAsJson(parameters));
  });
  ScenarioMemberHandler handler;
  handler.apply = [](Engine&, const nlohmann::json* value) {
    if (!g_currentServices) return;
    // No member: an address given on the command line serves, as in a windowed run.
    if (!value && g_currentServices->addressGiven_) return;
    std::optional<std::string> document;
    // An absent member and a JSON null both leave this empty; anything else is served as its JSON
    // text.
    if (value && !value->is_null()) document = value->dump();
    g_currentServices->remoteConfig().setSource(makeDocumentSource(std::move(document)));
  };
  // A handler already installed (a test's own) stays in charge of the member.
  if (!ScenarioHooks::memberHandler("remoteConfig")) {
    ScenarioHooks::setMemberHandler("remoteConfig", std::move(handler));
    ownsMemberHandler_ = true;
  }
  g_currentServices = this;
}

ServicesSetup::~ServicesSetup() {
  if (g_currentServices == this) {
    g_currentServices = nullptr;
    if (ownsMemberHandler_) ScenarioHooks::clearMemberHandler("remoteConfig");
    AnalyticsService::setSentListener(nullptr);
  }
  AnalyticsService::setActive(nullptr);
  RemoteConfigService::setDefaultInstance(nullptr);
  // The engine was given bare pointers, so both systems are unregistered before anything is
  // destroyed. The services go before the queue they were built on, which as a member outlives
  // this body.
  engine_.removeSystem(remoteConfig_.get());
  engine_.removeSystem(&queue_);
  remoteConfig_.reset();
  analytics_.reset();
}

}  // namespace rr
