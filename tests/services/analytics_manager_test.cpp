/*
 * Drives AnalyticsManager from start-up to sending events against an in-memory service, and checks
 * which events arrive, under which names and with which log lines. After a short delay the manager
 * asks the service for its dependency status. The answer comes back through the continuation queue
 * that the engine steps, so the manager counts as initialised only once a frame has run after it.
 * The initialised flag, its event and the active service are class-wide, which is why the fixture
 * resets them around each test. Tests that look only at later events clear the service and the log
 * after the login.
 */
#include "services/analytics_manager.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/sdk/analytics_memory.h"
#include "platform/sdk/continuation_queue.h"

namespace rr {
namespace {

// The service is given the queue's address, so the queue is declared before it.
class AnalyticsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    AnalyticsManager::resetProcessValues();
    AnalyticsService::setActive(&service_);
    engine_.addSystem(&queue_);
  }
  // The queue is destroyed before the engine, because members go in reverse order; it has to leave
  // the engine's systems first or the engine would keep a pointer to a dead object.
  void TearDown() override {
    engine_.removeSystem(&queue_);
    AnalyticsService::setActive(nullptr);
    AnalyticsManager::resetProcessValues();
    Log::setConsole(true);
  }
  // The environment is set before any frame runs, in time for the login that ends the start-up.
  AnalyticsManager* make(AnalyticsEnvironment environment) {
    auto* m = engine_.createObject("Analytics")->addComponent<AnalyticsManager>();
    m->analyticsEnvironment = environment;
    return m;
  }
  // Up to the login, then a clean slate for the test's own checks.
  void initialise(AnalyticsEnvironment environment = AnalyticsEnvironment::Release) {
    make(environment);
    // Long enough for the delay of a tenth of a second and for the frame that brings the answer
    // back.
    engine_.run(0.2);
    ASSERT_TRUE(AnalyticsManager::FirebaseInitialized);
    service_.clear();
    log_.clear();
  }

  Engine engine_;
  ContinuationQueue queue_;
  MemoryAnalyticsService service_{&queue_};
  LogCapture log_;
};

// Spaces, '-' and ':' become '_', with one log line per replaced character, while '!' stays. The
// length is checked on the cleaned name: 40 characters pass, 41 are refused.
TEST_F(AnalyticsManagerTest, NamesAreCleanedMeasuredAndSent) {
  initialise();
  const std::string forty(40, 'a');
  struct Case {
    std::string name;
    std::string sent;  // empty: refused
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Tutorial Started", "Tutorial_Started",
       {"Special character found  ", "Firebase Event Triggered : Tutorial_Started"}},
      {"Level Start 12", "Level_Start_12",
       {"Special character found  ", "Special character found  ", "Firebase Event Triggered : Level_Start_12"}},
      {"a-b:c", "a_b_c",
       {"Special character found -", "Special character found :", "Firebase Event Triggered : a_b_c"}},
      {"Profile_Name_Update!", "Profile_Name_Update!", {"Firebase Event Triggered : Profile_Name_Update!"}},
      {forty, forty, {"Firebase Event Triggered : " + forty}},
      {forty + "b", "", {"Error: Event Name exceed 40 characters, Firebase event will not trigger..."}},
      // Cleaning does not shorten: 41 after it is still refused.
      {std::string(39, 'a') + " b", "",
       {"Special character found  ", "Error: Event Name exceed 40 characters, Firebase event will not trigger..."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the comparisons below see only this name's event and lines.
    service_.clear();
    log_.clear();
    AnalyticsManager::TriggerFirebaseEvent(c.name);
    EXPECT_EQ(log_.texts(), c.lines);
    EXPECT_EQ(service_.names(), c.sent.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
    if (c.sent.empty()) {
      EXPECT_TRUE(log_.contains(LogLevel::Error, c.lines.back()));
    }
  }
}

TEST_F(AnalyticsManagerTest, StartsAfterATenthOfASecondAndDropsEverythingBefore) {
  // No automatic answer: the check stays open until the test calls `answer`.
  service_.setAutoAnswer(std::nullopt);
  AnalyticsManager* manager = make(AnalyticsEnvironment::Release);
  int toldInitialised = 0;
  AnalyticsManager::OnFirebaseInitialized.add([&] {
    ++toldInitialised;
    EXPECT_FALSE(AnalyticsManager::FirebaseInitialized) << "subscribers are told before the flag is set";
  });
  engine_.frame(0.02);
  AnalyticsManager::TriggerFirebaseEvent("Too_Early");
  // This brings the time to 0.08 s, still short of the tenth of a second; the next run passes it
  // at 0.14 s.
  engine_.run(0.06);
  EXPECT_EQ(service_.checksAsked(), 0u);
  engine_.run(0.06);
  EXPECT_EQ(service_.checksAsked(), 1u);
  AnalyticsManager::TriggerFirebaseEvent("While_Checking");

  // The answer only waits in the queue for now; the flag changes in the next frame, so an event
  // sent in between is still dropped.
  service_.answer(DependencyStatus::Available);  // from a thread of its own
  AnalyticsManager::TriggerFirebaseEvent("Still_Not_Back_On_The_Main_Thread");
  EXPECT_FALSE(AnalyticsManager::FirebaseInitialized);
  engine_.frame(0.02);
  EXPECT_TRUE(AnalyticsManager::FirebaseInitialized);
  EXPECT_EQ(manager->_dependencyStatus, DependencyStatus::Available);
  EXPECT_EQ(toldInitialised, 1);
  // None of the three early events was kept for later: the login is the first and only one sent.
  EXPECT_EQ(service_.names(), std::vector<std::string>{"login"});
  EXPECT_EQ(log_.texts(), std::vector<std::string>{"Firebase Event Triggered : login"});
  // The manager's object has moved to the persistent scene, so it does not go away with the scene
  // it was created in.
  EXPECT_EQ(manager->object().scene(), &engine_.scenes().persistentScene());
}

// Only the plain form looks at the environment. It logs the event as triggered and then refuses
// it; the form with parameters cleans the name and sends it.
TEST_F(AnalyticsManagerTest, DevelopmentRefusesPlainEventsButSendsEventsWithParameters) {
  initialise(AnalyticsEnvironment::Development);
  AnalyticsManager::TriggerFirebaseEvent("Play_Btn_Clicked");
  AnalyticsManager::TriggerFirebaseEvent("Ad Shown", {{"ad_format", "interstitial"}, {"value", 0.5}});
  ASSERT_EQ(service_.events().size(), 1u);
  EXPECT_EQ(service_.events()[0].name, "Ad_Shown");
  EXPECT_EQ(service_.events()[0].parameters,
            (std::vector<AnalyticsParameter>{{"ad_format", "interstitial"}, {"value", 0.5}}));
  EXPECT_EQ(log_.texts(), (std::vector<std::string>{"Firebase Event Triggered : Play_Btn_Clicked",
                                                    "Could not report firebase Event in development environment...",
                                                    "Special character found  ",
                                                    "Firebase Event Triggered : Ad_Shown"}));
}

// The login is a plain event, so it is refused as well, yet the manager still counts as
// initialised.
TEST_F(AnalyticsManagerTest, DevelopmentRefusesTheLoginToo) {
  make(AnalyticsEnvironment::Development);
  engine_.run(0.2);
  EXPECT_TRUE(AnalyticsManager::FirebaseInitialized);
  EXPECT_TRUE(service_.names().empty());
  EXPECT_TRUE(log_.contains("Could not report firebase Event in development environment..."));
}

TEST_F(AnalyticsManagerTest, AnUnavailableServiceIsNamedOnceAndEveryLaterEventIsDroppedSilently) {
  service_.setAutoAnswer(DependencyStatus::UnavailableMissing);
  int told = 0;
  AnalyticsManager::OnFirebaseInitialized.add([&] { ++told; });
  AnalyticsManager* manager = make(AnalyticsEnvironment::Release);
  // A full second leaves plenty of time for a second check, which must not come.
  engine_.run(1);
  EXPECT_EQ(manager->_dependencyStatus, DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(AnalyticsManager::FirebaseInitialized);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(log_.texts(), std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"});
  EXPECT_TRUE(log_.contains(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableMissing"));
  log_.clear();
  // The name has spaces, so an empty log also shows that the manager gives up before it cleans the
  // name.
  AnalyticsManager::TriggerFirebaseEvent("Level Start 1");
  EXPECT_TRUE(log_.texts().empty());
  EXPECT_TRUE(service_.names().empty());
  EXPECT_EQ(service_.checksAsked(), 1u) << "no retry";
}

TEST_F(AnalyticsManagerTest, WithoutAnInstalledServiceTheCheckReportsUnavailable) {
  AnalyticsService::setActive(nullptr);
  AnalyticsManager* manager = make(AnalyticsEnvironment::Release);
  // Set to the opposite beforehand, so that the value read below must have been written by the
  // check and not left from the start.
  manager->_dependencyStatus = DependencyStatus::Available;
  engine_.run(0.2);
  EXPECT_EQ(manager->_dependencyStatus, DependencyStatus::UnavailableOther);
  EXPECT_TRUE(log_.contains(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"));
}

}  // namespace
}  // namespace rr
