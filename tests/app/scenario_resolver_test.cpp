/*
 * Checks how text addresses such as Sidekick:ScenarioProbe.label are read from and written to a
 * live scene, and how expected values are compared with what was read. The fixture opens the test
 * assets and loads the Arena scene afresh for each test; its helpers parse an address, hand it to
 * the resolver and give back the value or the message. The expected values are tied to the
 * contents of Arena, so a change to that scene shows up here.
 */
#include <gtest/gtest.h>

#include "app/scenario_hooks.h"
#include "app/scenario_resolver.h"
#include "app/scenario_runner.h"
#include "gameflow/global_values.h"
#include "probe_component.h"
#include "scenario_test_support.h"

namespace rr {
namespace {

using json = nlohmann::json;

struct ResolverTest : ::testing::Test {
  // The order matters: assets and store are opened before the scene loads, and launches, a static
  // that outlives each test, is zeroed first because probes add to it when created. A failed
  // ASSERT here keeps the test body from running.
  void SetUp() override {
    Log::setConsole(false);
    std::string error;
    ASSERT_TRUE(game.openAssets(testing::testAssets(), error)) << error;
    ASSERT_TRUE(game.openData("", error)) << error;
    ScenarioProbe::launches = 0;
    ASSERT_TRUE(game.engine().scenes().loadImmediately("Arena"));
  }
  // The console switch is not part of the fixture, so it would stay off for later tests if it were
  // not turned back on.
  void TearDown() override { Log::setConsole(true); }

  // A text that does not parse fails the test but yields an empty Address, so the caller can go
  // on. EXPECT is used because ASSERT cannot leave a function that returns a value.
  Address address(const std::string& text) {
    std::string error;
    auto a = Address::parse(text, error);
    EXPECT_TRUE(a) << text << ": " << error;
    return a.value_or(Address{});
  }
  json read(const std::string& text) {
    json value;
    std::string error;
    EXPECT_TRUE(resolver.read(address(text), value, error)) << text << ": " << error;
    return value;
  }
  // The reverse of read: the address must parse but not resolve, and the message is returned for
  // the caller to check.
  std::string readError(const std::string& text) {
    json value;
    std::string error;
    EXPECT_FALSE(resolver.read(address(text), value, error)) << text << " read " << value.dump();
    return error;
  }
  void write(const std::string& text, const json& value) {
    std::string error;
    EXPECT_TRUE(resolver.write(address(text), value, error)) << text << ": " << error;
  }
  // Fetches the probe that a plain ScenarioProbe address should mean, without going through the
  // resolver under test.
  ScenarioProbe* hero() { return game.engine().findFirst<ScenarioProbe>(); }

  testing::TempDir dir;
  HeadlessGame game;
  // Declared after game, because members are initialised in that order and this one needs the
  // engine.
  AddressResolver resolver{game.engine()};
};

TEST_F(ResolverTest, AddressFormsRead) {
  GlobalValues::Tutorial(4);
  GlobalValues::homeBtnClicked = true;
  // launches is 2 although three probes are live: onCreated adds one for each probe it runs on,
  // and the inactive one has not had it run. Indexes count from 0, so numbers[2] is the third
  // element, 6.
  const std::pair<const char*, json> cases[] = {
      {"ScenarioProbe.label", "hero"},                    // the first in creation order
      {"ScenarioProbe#1.label", "sidekick"},              // the second
      {"ScenarioProbe#2.label", "hidden"},                // inactive objects count
      {"Sidekick:ScenarioProbe.label", "sidekick"},       // on an object
      {"ScenarioProbe.mood", "Angry"},                    // enums by name
      {"ScenarioProbe.numbers", json::array({4, 5, 6})},
      {"ScenarioProbe.numbers[2]", 6},
      {"ScenarioProbe.numbers.count", 3},
      {"ScenarioProbe.records[0].hp", 10},
      {"ScenarioProbe.records[0].holder", "Sidekick"},    // references read as paths
      {"ScenarioProbe.records[1].holder", nullptr},
      {"ScenarioProbe.records[0].holder.position", json::array({0.0, 0.0, 5.0})},
      {"ScenarioProbe.peer.label", "sidekick"},           // through a component reference
      {"ScenarioProbe.peer.peer", nullptr},
      {"ScenarioProbe.buddy.active", true},
      {"ScenarioProbe.position", json::array({1.0, 2.0, 3.0})},
      {"ScenarioProbe.rotation", json::array({0.0, 90.0, 0.0})},
      {"Hero/Hand.L.position", json::array({1.0, 3.0, 3.0})},  // object names with dots
      {"Hero/Hand.L", "Hero/Hand.L"},
      {"Hidden.active", false},
      {"ScenarioProbe", "Hero"},
      {"ScenarioProbe.launches", 2},                      // a static field
      {"GlobalValues.Tutorial", 4},                       // a static property over the store
      {"GlobalValues.homeBtnClicked", true},
      {"Menu/Locked:Button.interactable", false},
      {"ScenarioProbe.enabled", true},                    // a component's own switch
      {"ScenarioProbe.peer.enabled", true},
  };
  for (const auto& [text, expected] : cases) {
    json seen = read(text);
    EXPECT_TRUE(scenarioValuesMatch(expected, seen, 1e-4)) << text << ": " << seen.dump();
  }
  // The hero is turned 90 degrees about y, which leaves its up direction at 0, 1, 0.
  json up = read("ScenarioProbe.up");
  EXPECT_TRUE(scenarioValuesMatch(json::array({0, 1, 0}), up, 1e-4)) << up.dump();
}

TEST_F(ResolverTest, AddressesThatDoNotResolveSayWhy) {
  // The texts are parts of the messages. Object names may hold dots, so Noone.position is reported
  // whole when nothing matches, while Hero.speed is split because Hero exists.
  const std::pair<const char*, const char*> cases[] = {
      {"ScenarioProbe#3.label", "only 3 live ScenarioProbe"},
      {"Nobody:ScenarioProbe.label", "no object \"Nobody\""},
      {"Menu/Start:ScenarioProbe.label", "no live ScenarioProbe on \"Menu/Start\""},
      {"ScenarioProbe.nothing", "ScenarioProbe has no field nothing"},
      {"ScenarioProbe.numbers[3]", "ScenarioProbe.numbers[3] is out of range (3 elements)"},
      {"ScenarioProbe.label[0]", "ScenarioProbe.label is not an array"},
      {"ScenarioProbe.records[1].holder.position", "ScenarioProbe.records[1].holder is null"},
      {"ScenarioProbe.peer.peer.label", "ScenarioProbe.peer.peer is null"},
      {"ScenarioProbe.velocity", "has no rigid body"},
      {"GlobalValues", "GlobalValues is a type, not a value"},
      {"GlobalValues.nothing", "GlobalValues has no static field nothing"},
      {"Hero.speed", "object \"Hero\" has no member speed"},
      {"Noone.position", "no object \"Noone.position\" in the scene"},
      {"Hero.enabled", "object \"Hero\" is an object: enabled belongs to a component (Hero:Type.enabled)"},
      {"ScenarioProbe.buddy.enabled", "object \"Sidekick\" is an object"},
  };
  for (const auto& [text, message] : cases) {
    std::string error = readError(text);
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
  }
}

TEST_F(ResolverTest, WritesReachFieldsPartsStaticsAndTransforms) {
  std::vector<std::string> moved;
  // The listener keeps a reference to the local moved, so it has to be taken off again before the
  // test ends.
  ScenarioHooks::setMovedListener([&](Object& o) { moved.push_back(o.path()); });
  write("ScenarioProbe.speed", 7.5);
  write("ScenarioProbe.mood", 0);                  // an enum by number
  write("ScenarioProbe#1.mood", "Angry");
  write("ScenarioProbe.records[1].hp", 25);        // part of an array of records
  write("ScenarioProbe.records[1].holder", "Hero/Hand.L");
  write("ScenarioProbe.numbers[0]", 40);
  write("ScenarioProbe.peer", "Hidden");           // an object path for a component reference
  write("ScenarioProbe.buddy.position", json::array({9, 8, 7}));
  write("Hero.rotation", json::array({0, 0, 0}));
  write("Hidden.active", true);
  write("GlobalValues.Tutorial", 6);
  write("ScenarioProbe.launches", 11);
  write("Sidekick:ScenarioProbe.enabled", false);
  ScenarioHooks::setMovedListener(nullptr);

  ScenarioProbe* h = hero();
  EXPECT_FLOAT_EQ(h->speed, 7.5f);
  EXPECT_EQ(h->mood, ProbeMood::Calm);
  EXPECT_EQ(h->records.at(1).hp, 25);
  EXPECT_EQ(h->records.at(0).hp, 10) << "the rest of the field is kept";
  EXPECT_EQ(h->records.at(0).holder.get(), game.engine().scenes().activeScene()->find("Sidekick"));
  EXPECT_EQ(h->records.at(1).holder.get(), game.engine().scenes().activeScene()->find("Hero/Hand.L"));
  EXPECT_EQ(h->numbers, (std::vector<int>{40, 5, 6}));
  ASSERT_TRUE(h->peer);
  // The write gave the path of an object; the field took the ScenarioProbe on that object.
  EXPECT_EQ(h->peer->label, "hidden");
  EXPECT_EQ(read("ScenarioProbe#1.mood"), "Angry");
  EXPECT_TRUE(scenarioValuesMatch(json::array({9, 8, 7}), read("Sidekick.position"), 1e-4));
  // The position written through buddy moves Sidekick and the rotation moves Hero, in the order of
  // the writes. The others, such as switching Hidden on, do not count as moves.
  EXPECT_EQ(moved, (std::vector<std::string>{"Sidekick", "Hero"}));
  EXPECT_TRUE(game.engine().scenes().activeScene()->find("Hidden")->activeInHierarchy());
  // Asks the store directly, to show that the write went through the property and did not stop at
  // a copy.
  EXPECT_EQ(Store::active().getInt("Tutorial"), 6);
  EXPECT_EQ(ScenarioProbe::launches, 11);
  EXPECT_FALSE(game.engine().scenes().activeScene()->find("Sidekick")->getComponent<ScenarioProbe>()->enabled());
  EXPECT_EQ(read("Sidekick:ScenarioProbe.enabled"), false);

  // In turn: a wrong type, an enum number and an enum name that do not exist, an object that is
  // not there, a derived direction, an element count, a whole component, and two numbers where a
  // position needs three.
  const std::pair<const char*, json> refused[] = {
      {"ScenarioProbe.speed", "fast"}, {"ScenarioProbe.mood", 5},           {"ScenarioProbe.mood", "Sad"},
      {"ScenarioProbe.peer", "Nobody"}, {"ScenarioProbe.up", json::array({0, 1, 0})}, {"ScenarioProbe.numbers.count", 1},
      {"ScenarioProbe", 1},            {"Hero.position", json::array({1, 2})},
  };
  for (const auto& [text, value] : refused) {
    std::string error;
    EXPECT_FALSE(resolver.write(address(text), value, error)) << text << " = " << value.dump();
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScenarioValues, CompareWithinToleranceAndEnumsEitherWay) {
  // The first argument of the comparison is the expected value and the second what was read. The
  // enum table is optional and lets a number stand for a name.
  EnumInfo mood{"Mood", {{"Calm", 0}, {"Angry", 1}}};
  // The gap of 0.00005 is inside the tolerance of 0.0001; the 0.0002 on the next line is outside
  // it.
  EXPECT_TRUE(scenarioValuesMatch(1.0, 1.00005, 1e-4));
  EXPECT_FALSE(scenarioValuesMatch(1.0, 1.0002, 1e-4));
  EXPECT_TRUE(scenarioValuesMatch(1.0, 1.2, 0.5));
  EXPECT_TRUE(scenarioValuesMatch(json::array({1, 2, 3}), json::array({1.00001, 2, 3}), 1e-4));
  // A difference in length is a mismatch, however well the shared elements agree.
  EXPECT_FALSE(scenarioValuesMatch(json::array({1, 2}), json::array({1, 2, 3}), 1e-4));
  EXPECT_TRUE(scenarioValuesMatch(1, "Angry", 1e-4, &mood));
  EXPECT_FALSE(scenarioValuesMatch(0, "Angry", 1e-4, &mood));
  EXPECT_FALSE(scenarioValuesMatch(1, "Angry", 1e-4)) << "a string is no number without its enum";
  EXPECT_TRUE(scenarioValuesMatch("Angry", "Angry", 1e-4, &mood));
  // true is not taken for 1: booleans and numbers do not mix.
  EXPECT_FALSE(scenarioValuesMatch(true, 1, 1e-4));
  EXPECT_FALSE(scenarioValuesMatch(nullptr, "Hero", 1e-4));
  EXPECT_TRUE(scenarioValuesMatch(json{{"hp", 10}}, json{{"hp", 10.00001}}, 1e-4));
  // The members must be the same on both sides, so an extra one in the value read fails the match
  // even when it is null.
  EXPECT_FALSE(scenarioValuesMatch(json{{"hp", 10}}, json{{"hp", 10}, {"holder", nullptr}}, 1e-4));
}

}  // namespace
}  // namespace rr
