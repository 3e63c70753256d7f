// The mode-1 level: the start wave and the rest of it, the win with the next level stored
// and its interstitial under the switch, the win and fail events, and the fall zones that
// end the game for the player and count a fallen enemy as a kill.
#include <gtest/gtest.h>

#include <set>

#include "arena_test_support.h"
#include "core/random.h"
#include "gameflow/game_controller.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/level_handler.h"
#include "physics/rigid_body.h"
#include "ui/text.h"

namespace rr {
namespace {

using testing::levelObjects;

// Five switched-off pool entries, E0 to E4.
std::string pool() {
  // The text starts with a comma because it is appended to the level's objects. The ids must match
  // kPoolRefs, while the names are what active() looks up.
  std::string out = R"(, {"id": "enemies", "name": "Enemies", "children": [)";
  for (int i = 0; i < 5; ++i)
    out += std::string(i ? ", " : "") + R"({"id": "e)" + std::to_string(i) + R"(", "name": "E)" + std::to_string(i) +
           R"(", "active": false})";
  return out + "]}";
}
constexpr const char* kPoolRefs = R"({"ref": "e0"}, {"ref": "e1"}, {"ref": "e2"}, {"ref": "e3"}, {"ref": "e4"})";

// A seed whose first draw of range(0, count) is `want`.
uint64_t seedDrawing(int count, int want) {
  // For a count of 1 and a draw of 0 the first seed will do; for 4 out of 5 the search goes on
  // until a generator gives 4.
  for (uint64_t seed = 1; seed < 10000; ++seed)
    if (Random(seed).range(0, count) == want) return seed;
  // ADD_FAILURE marks the test as failed but doesn't leave the function, so a usable seed still
  // has to be returned.
  ADD_FAILURE() << "no seed draws " << want << " of " << count;
  return 1;
}

class LevelFlowTest : public testing::ArenaTest {
 protected:
  LevelHandler& level() { return at<LevelHandler>("Level"); }
  // The stored level and the seed must be in place before the scene loads, because the level takes
  // its start wave from both. The chosen draw only reaches the level if nothing else draws from
  // this generator between the reseed and the level's start.
  void loadLevel(int currentLevel, uint64_t seed = 1, const std::string& extra = "") {
    Store::active().setInt("CurrentLevel", currentLevel);
    game_.engine().random().reseed(seed);
    load(levelObjects(kPoolRefs) + pool() + extra);
    frame();
  }
  // One digit per pool entry, E0 first: "11100" means that E0, E1 and E2 are switched on.
  std::string active() {
    std::string on;
    for (int i = 0; i < 5; ++i) on += find("Enemies/E" + std::to_string(i))->activeSelf() ? '1' : '0';
    return on;
  }
  // Both signs are needed: a win behind the loading screen leaves time running and would not count
  // here.
  bool won() {
    return find("Screen/GameWin")->activeSelf() && game_.engine().clock().timeScale == 0;
  }
};

TEST_F(LevelFlowTest, TheStartWaveAndTheRestAfterTheFirstKillUpToTheLevelsCountWhichWins) {
  // The first string is the start wave, so the list is one longer than the number of kills that
  // win the level.
  struct Case {
    int currentLevel, draw;
    std::vector<std::string> afterKills;  // active pool entries at the start, then after each kill
  };
  // For CurrentLevel 2 with draw 0, only E0 starts. The first kill brings in E1 and E2, the second
  // changes nothing, and the third reaches the count of 3, wins, and switches on E3 for level 3.
  // With CurrentLevel 4 and draw 4, all five are on from the start and nothing is left to add.
  for (const Case& c : {Case{0, 0, {"10000", "11000"}},  // the win brings in level 1's second enemy
                        Case{2, 0, {"10000", "11100", "11100", "11110"}},
                        Case{4, 4, {"11111", "11111", "11111", "11111", "11111", "11111"}}}) {
    SCOPED_TRACE("CurrentLevel " + std::to_string(c.currentLevel) + ", draw " + std::to_string(c.draw));
    loadLevel(c.currentLevel, seedDrawing(c.currentLevel + 1, c.draw));
    EXPECT_EQ(level().levelEnemyCounter, c.draw);
    EXPECT_EQ(active(), c.afterKills[0]);
    for (size_t kill = 1; kill < c.afterKills.size(); ++kill) {
      EXPECT_FALSE(won()) << "before kill " << kill;
      // The call stands in for a kill, so no enemy has to be fought.
      level().ActiveMoreEnemies();
      EXPECT_EQ(active(), c.afterKills[kill]) << "after kill " << kill;
    }
    EXPECT_TRUE(won());
    EXPECT_EQ(level().killCounter, c.currentLevel + 1);
  }
}

TEST_F(LevelFlowTest, TheWinStoresTheNextLevelAndAfterTheLastOneDrawsAmongTwoThreeAndFour) {
  loadLevel(1);
  level().ActiveMoreEnemies();
  level().ActiveMoreEnemies();
  EXPECT_TRUE(won());
  EXPECT_EQ(Store::active().getInt("CurrentLevel"), 2);
  // The number in the event is the stored level plus one. It is 3 because the win stores level 2
  // before it switches the panel on; with the steps reversed it would be 2.
  EXPECT_TRUE(log_.contains("Firebase Event Triggered : M_2_L_3_Win")) << "the win panel reports the next level";
  level().ActiveMoreEnemies();
  EXPECT_EQ(Store::active().getInt("CurrentLevel"), 2) << "a kill after the win wins nothing";
  EXPECT_EQ(level().killCounter, 3);

  // Forty seeds give each possible next level a chance to turn up. Comparing the whole set also
  // shows that levels 0 and 1 are not drawn after the last level.
  std::set<int> next;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    loadLevel(4, seed);
    for (int i = 0; i < 5; ++i) level().ActiveMoreEnemies();
    next.insert(Store::active().getInt("CurrentLevel"));
  }
  EXPECT_EQ(next, (std::set<int>{2, 3, 4}));
}

TEST_F(LevelFlowTest, TheWinsInterstitialAndItsEventFollowTheSwitch) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    for (bool filled : {true, false}) {
      loadLevel(0);
      levelFinished(on);
      ads_->available = filled;
      // The event may be in the log from an earlier round or from loading, so only what the win
      // itself logs is left to count.
      log_.clear();
      level().ActiveMoreEnemies();
      // With the switch on and no ad filled, there is one request, nothing shown, and the event is
      // logged all the same. With the switch off there isn't even a request.
      EXPECT_EQ(ads_->asked, on ? 1 : 0);
      EXPECT_EQ(ads_->shown, on && filled ? 1 : 0);
      EXPECT_EQ(log_.contains("Firebase Event Triggered : Level_Win_Interstitial_Ad_Show"), on)
          << "logged whether or not an ad shows";
    }
  }
}

TEST_F(LevelFlowTest, AWinBehindTheLoadingScreenLeavesTimeRunning) {
  loadLevel(0);
  find("Screen")->getComponent<GameplayUIHandler>()->ButtonClicked("HomeBtn");
  ASSERT_TRUE(find("Screen/Loading")->activeSelf());
  // Level 0 needs a single kill, so this call is the win, and it comes when the loading screen is
  // already up.
  level().ActiveMoreEnemies();
  EXPECT_EQ(game_.engine().clock().timeScale, 1) << "the loading screen's wait goes on";
  EXPECT_EQ(Store::active().getInt("CurrentLevel", 0), 1) << "the win still counts";
}

TEST_F(LevelFlowTest, TheLevelPutsThePlayerAtTheFirstRecordsStartAndRegistersItself) {
  loadLevel(3);
  Object* player = find("Player");
  EXPECT_EQ(player->transform().position(), (Vec3{3, 0, -4}));
  EXPECT_NEAR(player->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(GameController::instance->ref_LevelHandler.is(&level()));
  EXPECT_EQ(find("Screen/Total")->getComponent<Text>()->text, "4") << "the screen shows the level's count";
  EXPECT_EQ(find("Screen/Killed")->getComponent<Text>()->text, "0");
  // Switching the panel on is enough to log the event. Its number is again the stored level plus
  // one, 3 + 1, as a fail doesn't move the level on.
  find("Screen/GameOver")->setActive(true);
  EXPECT_TRUE(log_.contains("Firebase Event Triggered : M_2_L_4_Fail"));
}

// A drop under the level, the player's parts and a many-collider enemy to push in.
std::string fallObjects(bool withScreen) {
  // The trigger box is 2 high and centred at y = -5, so it covers -6 to -4. The parts start at y =
  // 0 without gravity and only enter when a test moves them. Brute carries three colliders under
  // one rigid body, which is what the single-kill test needs.
  std::string out = R"(,
    {"name": "Drop", "position": [0, -5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 2, 40], "isTrigger": true}},
       {"type": "FallZoneTrigger"}]},
    {"name": "Hand", "layer": "Player", "position": [8, 0, 0], "components": [{"type": "RigidBody", "fields": {"useGravity": false}},
       {"type": "SphereCollider", "fields": {"radius": 0.1}}]},
    {"name": "Foot", "layer": "Player", "position": [9, 0, 0], "components": [{"type": "RigidBody", "fields": {"useGravity": false}},
       {"type": "SphereCollider", "fields": {"radius": 0.1}}]},
    {"name": "Brute", "tag": "CanBeGrabbed", "position": [-8, 0, 0], "components": [
       {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "AIHandler"}],
     "children": [{"name": "Leg", "position": [0, -0.5, 0], "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 0.8}}]},
                  {"name": "Body", "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.6}}]},
                  {"name": "Arm", "position": [0.3, 0, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.1}}]}]})";
  // A scene without the level's objects gets a bare GameController here, so that a test can be
  // about the missing level and screen and not about a missing controller.
  return withScreen ? out : out + R"(, {"name": "Registry", "components": [{"type": "GameController"}]})";
}

class FallZoneTest : public LevelFlowTest {
 protected:
  // Keeps the object's x and sets z to 0, then runs one frame so that physics can notice the move.
  void drop(const std::string& what, float y = -5) {
    Object* o = find(what);
    o->transform().setPosition({o->transform().position().x, y, 0});
    frame();
  }
  // At y = 0 an object is clear of the box, so the next drop is a new entry and not a continued
  // stay.
  void lift(const std::string& what) { drop(what, 0); }
};

TEST_F(FallZoneTest, EachPartOfThePlayerThatFallsInEndsTheGameWithItsInterstitialUnderTheSwitch) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    loadLevel(2, 1, fallObjects(true));
    levelFinished(on);
    log_.clear();
    drop("Hand");
    EXPECT_EQ(game_.engine().clock().timeScale, 0);
    EXPECT_TRUE(find("Screen/GameOver")->activeSelf());
    EXPECT_TRUE(log_.contains(LogLevel::Warning, "GameControllerMode2 instance is null."));
    EXPECT_EQ(ads_->asked, on ? 1 : 0);
    // Frames go on at time scale 0: physics does not, so parts are moved in by hand.
    find("Foot")->transform().setPosition({9, -5, 0});
    // Physics has to step again for the zone to notice Foot, so the stop made by the first part is
    // undone for this frame.
    game_.engine().clock().timeScale = 1;
    frame();
    EXPECT_EQ(ads_->asked, on ? 2 : 0) << "the second part runs it again";
    EXPECT_EQ(level().killCounter, 0);
  }
}

TEST_F(FallZoneTest, APartThatFallsInAfterHomeLeavesTheLoadingScreenRunning) {
  loadLevel(2, 1, fallObjects(true));
  levelFinished(true);
  drop("Hand");
  ASSERT_EQ(game_.engine().clock().timeScale, 0);
  find("Screen")->getComponent<GameplayUIHandler>()->ButtonClicked("HomeBtn");
  ASSERT_TRUE(find("Screen/Loading")->activeSelf());
  // The panel is still on from the first fall. Switching it off by hand lets the check below tell
  // whether the second fall opens it again.
  find("Screen/GameOver")->setActive(false);
  find("Foot")->transform().setPosition({9, -5, 0});
  frame();
  EXPECT_EQ(game_.engine().clock().timeScale, 1) << "the loading screen's wait goes on";
  EXPECT_FALSE(find("Screen/GameOver")->activeSelf());
  EXPECT_EQ(ads_->asked, 1);
}

TEST_F(FallZoneTest, AnEnemyThatFallsInCountsAsOneKillHoweverManyOfItsCollidersGoIn) {
  // A draw of 0 starts with E0 alone, so the "11100" below can only come from a kill that was
  // counted.
  loadLevel(2, seedDrawing(3, 0), fallObjects(true));
  drop("Brute");
  EXPECT_EQ(level().killCounter, 1);
  EXPECT_EQ(at<Text>("Screen/Killed").text, "1") << "the screen's counter counts it too";
  EXPECT_EQ(active(), "11100") << "the kill brings in the rest of the wave";
  EXPECT_TRUE(find("Brute")->activeSelf()) << "the zone does not switch it off";
  EXPECT_EQ(game_.engine().clock().timeScale, 1);
  // Staying inside the zone for more frames must not add kills; only a new entry does.
  run(0.2);
  EXPECT_EQ(level().killCounter, 1);
  lift("Brute");
  drop("Brute");
  EXPECT_EQ(level().killCounter, 2) << "in again, counted again";
  EXPECT_EQ(at<Text>("Screen/Killed").text, "2");
  find("Brute")->setTag("Untagged");  // as a dead enemy is
  lift("Brute");
  drop("Brute");
  EXPECT_EQ(level().killCounter, 2);
}

TEST_F(FallZoneTest, WithoutTheLevelOrTheScreenItWarnsAndDoesTheRest) {
  // Marker comes first because the text from fallObjects starts with a comma and needs an object
  // before it.
  load(R"({"name": "Marker"})" + fallObjects(false));
  frame();
  drop("Brute");
  EXPECT_TRUE(log_.contains(LogLevel::Warning, "LevelHandler is null."));
  // Foot has to come after Brute: its fall stops time, and physics would then no longer notice the
  // enemy going in.
  drop("Foot");
  EXPECT_TRUE(log_.contains(LogLevel::Warning, "GameOver panel or Gameplay UI Handler is null."));
  EXPECT_EQ(game_.engine().clock().timeScale, 0);
}

}  // namespace
}  // namespace rr
