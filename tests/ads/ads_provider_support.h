/*
 * Gives provider tests a running engine with an ads manager in it, while in-memory and scripted
 * doubles act as the services. SetUp makes the doubles active before it builds the engine and its
 * objects, and TearDown destroys the engine while they are still active, so components find them
 * at both ends. Game time moves in fixed steps as a test calls frames or waitUntil.
 */
#pragma once
// An ads manager on a plain object, a dispatcher draining the main-thread queue, and the
// scripted SDKs installed; the tests then drive one real provider by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ads/ads_manager.h"
#include "ads/main_thread_dispatcher.h"
#include "core/engine.h"
#include "sdk/ad_network_scripted.h"
#include "sdk/analytics_memory.h"
#include "sdk/attribution_recording.h"
#include "sdk/consent_sdk_scripted.h"
#include "sdk/mediation_network_scripted.h"
#include "store/store.h"

namespace rr {

struct AdsProviderFixture : ::testing::Test {
  static constexpr double kFrame = 0.02;

  std::unique_ptr<Store> store = makeMemoryStore();
  ScriptedAdNetwork network;
  ScriptedMediationNetwork mediation;
  ScriptedConsentSdk consent;
  RecordingAttributionService attribution;
  MemoryAnalyticsService analytics;
  std::unique_ptr<Engine> engine;
  // Raw pointer into the engine's scene: valid until TearDown resets the engine.
  AdsManager* manager = nullptr;
  std::unique_ptr<LogCapture> log;

  void SetUp() override {
    Store::setActive(store.get());
    AdNetwork::setActive(&network);
    MediationNetwork::setActive(&mediation);
    ConsentSdk::setActive(&consent);
    AttributionService::setActive(&attribution);
    AnalyticsService::setActive(&analytics);
    // The queue is reached through static calls and outlives a fixture, so work left by an earlier
    // test would otherwise run here.
    MainThreadDispatcher::ClearQueue();
    engine = std::make_unique<Engine>();
    Object::create("Dispatcher")->addComponent<MainThreadDispatcher>();
    manager = Object::create("AdsManager")->addComponent<AdsManager>();
    manager->accountName = Account::GooglePlay;
    log = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    log.reset();
    engine.reset();
    MainThreadDispatcher::ClearQueue();
    AdNetwork::setActive(nullptr);
    MediationNetwork::setActive(nullptr);
    ConsentSdk::setActive(nullptr);
    AttributionService::setActive(nullptr);
    AnalyticsService::setActive(nullptr);
    Store::setActive(nullptr);
  }

  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->frame(kFrame);
  }
  double now() const { return engine->clock().gameTime; }
  // Seconds of frames until `done` holds (at most `limit`); -1 when it never did.
  double waitUntil(const std::function<bool()>& done, double limit = 200) {
    // The condition is tested before the limit, so one that already holds returns 0 without
    // running a frame. At 0.02 s a frame, a limit of 5 gives up after about 250 frames.
    const double start = now();
    while (!done()) {
      if (now() - start > limit) return -1;
      engine->frame(kFrame);
    }
    return now() - start;
  }
};

}  // namespace rr
