// The course's level flow on a small "Game" scene and the level objects of
// tests/gameflow/assets/levels: the level start, the finish, the win and its routine, the
// falls into the bottom area, the checkpoints, the walk to the end, the warning zone, the
// mountain, and the panel buttons.
#include <gtest/gtest.h>

#include "course_test_support.h"
#include "gameflow/ai_controller.h"
#include "physics/rigid_body.h"
#include "render/camera.h"
#include "physics/box_collider.h"
#include "tween/tween.h"
#include "ui/text.h"

namespace rr::testing {
namespace {

// The player is a body without gravity on the path the level start takes it from
// (Player/Ragdoll/Devil ragdoll, the enemies' target). A finish of the scene's own lies
// far off at x = 50, the bottom area below everything, a checkpoint, an end marker and a
// mountain at x = -20.
const char* kGame = R"({"objects": [
  {"name": "GameController", "components": [{"type": "GameControllerMode2", "fields": {
     "playerPositions": [{"ref": "start0"}, {"ref": "start1"}, {"ref": "start1"}], "Player": {"ref": "player"},
     "gameWin": {"ref": "win"}, "gameFail": {"ref": "fail"}, "loadingPanel": {"ref": "loading"},
     "totalEnemis": {"ref": "total"}, "killedEnemies": {"ref": "kills"}, "warningPanel": {"ref": "warningPanel"},
     "fadeInFadeOutPanel": {"ref": "fade"}, "messageInfo": {"ref": "hint"}}}]},
  {"id": "start0", "name": "Start0", "position": [0, 1, 0]},
  {"id": "start1", "name": "Start1", "position": [5, 1, 2], "rotation": {"euler": [0, 90, 0]}},
  {"id": "player", "name": "Player", "components": [{"type": "PlayerControllerNewMode", "enabled": false}],
   "children": [{"name": "Ragdoll", "children": [
     {"name": "Rig"},
     {"name": "Devil ragdoll", "tag": "Player", "layer": "Player", "components": [
        {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.3}},
        {"type": "TrigerringPlayerWithObjects"}]},
     {"name": "Arm", "tag": "Player", "layer": "Player", "position": [0, 0, -30], "components": [
        {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]}]}]},
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "Sounds", "components": [
     {"type": "AudioSource", "id": "click", "fields": {"clip": "audio/beep.json"}},
     {"type": "AudioSource", "id": "winJingle", "fields": {"clip": "audio/beep.json"}},
     {"type": "AudioSource", "id": "failJingle", "fields": {"clip": "audio/beep.json"}},
     {"type": "AudioSource", "id": "star", "fields": {"clip": "audio/beep.json"}},
     {"type": "AudioSource", "id": "confetti", "fields": {"clip": "audio/beep.json"}},
     {"type": "SoundManager", "fields": {"playbtnClick": "audio/beep.json", "btnClick": "audio/beep.json",
        "winAudioSource": {"ref": "winJingle"}, "failAudioSource": {"ref": "failJingle"},
        "startSoundSource": {"ref": "star"}, "confettiSoundSource": {"ref": "confetti"}}}]},
  {"name": "UI", "components": [{"type": "HomeLoadingWithAD"}], "children": [
     {"id": "win", "name": "Win", "active": false, "children": [{"name": "Final", "active": false}]},
     {"id": "fail", "name": "Fail", "active": false},
     {"id": "loading", "name": "Loading", "active": false},
     {"id": "warningPanel", "name": "WarningPanel", "active": false},
     {"id": "fade", "name": "Fade", "active": false},
     {"id": "hint", "name": "Hint", "active": false},
     {"name": "Total", "components": [{"type": "Text", "id": "total"}]},
     {"name": "Kills", "components": [{"type": "Text", "id": "kills"}]}]},
  {"name": "Finish", "position": [50, 0, 0], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}, {"type": "TriggeringObjects"}]},
  {"name": "Bottom", "position": [0, -40, 0], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [400, 2, 400]}}, {"type": "TriggeredBottomArea"}]},
  {"name": "Checkpoint", "tag": "PositionPoint", "position": [-10, 1, 0], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}]},
  {"name": "EndMarker", "tag": "EndTrigger", "position": [-10, 1, 10], "components": [
     {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}]},
  {"name": "Mountain", "position": [-20, 1, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "ColideWithMountain"}]}
]})";

// The tests steer the scene from outside: they write a position or call a controller method, step
// frames, and then read objects, stored values, events and the ad stub. Each test builds its scene
// by calling play(), some of them several times.
class CourseFlowTest : public CourseTest {
 protected:
  CourseFlowTest() : CourseTest(std::string(RR_TEST_DATA) + "/gameflow/assets") {}

  // Plays level `number` from the start (what the level panel's Next leads to).
  void play(int number) {
    // The number is stored before the scene opens because the controller picks its level while
    // starting. Stored afterwards, it would not affect this attempt.
    Store::active().setInt("LevelNumber", number);
    open("Game", kGame);
  }
  // The instance is looked up on each call instead of being kept, because play() opens the scene
  // again and a reference from the earlier attempt would then be stale. It may be used only after
  // play().
  GameControllerMode2& level() { return *GameControllerMode2::instance; }
  Object& body() { return find("Player/Ragdoll/Devil ragdoll"); }
  // Puts the body at `at` and runs the step in which it arrives.
  void moveBody(Vec3 at) {
    // Setting the position alone starts no trigger or collision code. The overlap is noticed in
    // the frame that follows, so a caller can check the outcome as soon as this returns.
    body().transform().setPosition(at);
    frame();
  }
  Vec3 bodyAt() { return body().transform().position(); }
  // Activity is read through the parents, so a child such as UI/Win/Final counts as shown only
  // while the Win panel above it is active too.
  bool shown(const std::string& path) { return find(path).activeInHierarchy(); }
};

TEST_F(CourseFlowTest, LevelStartBuildsTheStoredLevelAndPlacesThePlayer) {
  // The services have to be up before the loop, which reads AdsManager::Instance in each case.
  startServices();
  game.engine().application().setInternetReachable(false);
  struct Case {
    int level;
    int warningDone;  // "trigger" + level
    const char* object;
    size_t enemies;
    bool warningOn;
  };
  // The first two cases differ only in the stored warning flag, so a change in the warning zone
  // can come from nothing else. The third has no enemies and uses the second start point, which is
  // turned by 90 degrees.
  for (const Case c : {Case{0, 0, "Level0(Clone)", 1, true}, Case{0, 1, "Level0(Clone)", 1, false},
                       Case{1, 0, "Level1(Clone)", 0, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", trigger " + std::to_string(c.warningDone));
    // The log and the events pile up over the cases, and the event list is compared as a whole
    // below, so leftovers of the previous case would fail it.
    log.clear();
    analytics.clear();
    // The flag is written before play() because the level start decides from it whether the
    // warning zone is on: 0 leaves it on, 1 switches it off.
    Store::active().setInt("trigger" + std::to_string(c.level), c.warningDone);
    play(c.level);
    EXPECT_TRUE(log.contains("LevelNumber_" + std::to_string(c.level)));
    // Stored level numbers count from 0 and event names from 1, so level 0 sends M_1_L1_Start.
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"M_1_L" + std::to_string(c.level + 1) + "_Start"});
    EXPECT_EQ(level().levelNumber, c.level);
    ASSERT_TRUE(level().instantiatedLevel);
    EXPECT_EQ(level().instantiatedLevel->name(), c.object);
    ASSERT_TRUE(level().levelManagerRefMy);
    EXPECT_EQ(level().enemies.size(), c.enemies);
    EXPECT_EQ(get<Text>("UI/Total").text, std::to_string(c.enemies));

    const Object& start = find(c.level == 0 ? "Start0" : "Start1");
    EXPECT_LT(distance(find("Player").transform().position(), start.transform().position()), 1e-4f);
    // The position alone would not show that the turn is taken over too. Start1 faces 90 degrees
    // away from Start0, so a player placed without its rotation fails here for level 1.
    EXPECT_LT(angleBetween(find("Player").transform().forward(), start.transform().forward()), 0.01f);
    // The respawn point begins as the start point, so a fall before the first checkpoint has
    // somewhere to return to.
    EXPECT_LT(distance(level().lastPosSpawn, start.transform().position()), 1e-4f);
    // Level 0 starts with no connectivity check; from level 1 on the manager checks.
    EXPECT_EQ(AdsManager::Instance->isInvoking("ShowInternetConnectivityPanel"), c.level >= 1);
    // Whatever is still scheduled is dropped, so that a call left by one case is not counted in
    // the next.
    AdsManager::Instance->cancelInvoke();
    // Level 1 has an empty enemy list, so reading enemies[0] without this guard would go out of
    // range.
    if (c.enemies) {
      EXPECT_TRUE(level().enemies[0]->getComponent<AIController>()->target.is(&body()));
      Object* warning = level().levelManagerRefMy->warningTriger.get();
      ASSERT_NE(warning, nullptr);
      EXPECT_EQ(warning->activeSelf(), c.warningOn);
    }
  }
}

TEST_F(CourseFlowTest, AMissingLevelOrOneWithoutAManagerStopsTheStartWithAnError) {
  // Level 3 fails twice over: no object exists at its path, and playerPositions has three entries,
  // so the last usable index is 2. Both errors are logged, and the start event is still sent.
  play(3);
  EXPECT_FALSE(level().instantiatedLevel);
  EXPECT_TRUE(log.contains(LogLevel::Error, "GameControllerMode2: there is no level object at \"levels/3\""));
  EXPECT_TRUE(log.contains(LogLevel::Error, "GameControllerMode2: playerPositions has no start point for level 3"));
  EXPECT_EQ(analytics.names(), std::vector<std::string>{"M_1_L4_Start"});
  log.clear();
  // Level 2 has an object and a valid start point but no manager on the object. The object is
  // therefore instantiated while levelManagerRefMy stays empty, which is a different state from
  // the missing level above.
  play(2);
  ASSERT_TRUE(level().instantiatedLevel);
  EXPECT_FALSE(level().levelManagerRefMy);
  EXPECT_TRUE(log.contains(LogLevel::Error, "GameControllerMode2: the level object NotALevel(Clone) has no LevelManagerMode2"));
  run(0.5);  // and the scene goes on
}

TEST_F(CourseFlowTest, TheFinishWinsOnlyWithEveryEnemyBeatenAndStoresTheProgress) {
  play(0);
  Vec3 finish = find("Level0(Clone)/Finish").transform().position();
  moveBody(finish);
  EXPECT_TRUE(shown("UI/Hint")) << "one enemy is left";
  EXPECT_FALSE(shown("UI/Win"));
  // -1 is what prefs gives here for a key that has not been stored, so the check tells "not
  // written" apart from a stored 0.
  EXPECT_EQ(prefs("LevelCompleted0"), -1);
  EXPECT_EQ(prefs("LevelNumber"), 0);
  EXPECT_TRUE(find("Level0(Clone)/Finish").activeSelf()) << "stays armed";

  // The body leaves the finish before the count changes, so that the second visit is a new
  // arrival. The finish stayed armed after the refused attempt, which is what makes a second try
  // possible.
  moveBody({0, 1, 0});
  // The level has one enemy, so a count of 1 meets the condition. It is written directly here; the
  // next test gets the same count through the enemy's death.
  level().killedEnemie = 1;
  moveBody(finish);
  EXPECT_EQ(prefs("LevelCompleted0"), 1);
  EXPECT_EQ(prefs("LevelNumber"), 1);
  EXPECT_EQ(prefs("LevelUnlock1"), 1);
  EXPECT_EQ(prefs("LevelUnlock0"), 1) << "the win itself unlocks the level played";
  EXPECT_EQ(prefs("trigger0"), 1) << "the level has a warning zone";
  EXPECT_FALSE(find("Level0(Clone)/Finish").activeSelf());
  EXPECT_TRUE(shown("UI/Win"));
}

// The course's player cannot punch, so an enemy of the level counts as beaten when it dies.
TEST_F(CourseFlowTest, AnEnemyThatDiesCountsAsBeatenAndOpensTheFinish) {
  play(0);
  Object& enemy = find("Level0(Clone)/Enemy");
  // No frame runs between this call and the checks below, so the count, its text and the switching
  // off of the enemy must all be done inside Die() itself.
  enemy.getComponent<AIController>()->Die();
  EXPECT_EQ(level().killedEnemie, 1);
  EXPECT_EQ(get<Text>("UI/Kills").text, "1");
  EXPECT_FALSE(enemy.activeSelf());
  // The path goes through Level0(Clone) because the scene has a finish of its own, which is also
  // called Finish, at x = 50.
  moveBody(find("Level0(Clone)/Finish").transform().position());
  EXPECT_EQ(prefs("LevelCompleted0"), 1);
  EXPECT_FALSE(shown("UI/Hint"));
}

TEST_F(CourseFlowTest, FinishingFromLevelFourOnStoresTheWinAsLevelZeros) {
  struct Case {
    int level, completed, next;
  };
  // Level 2 is stored under its own number and leads to 3. Levels 4 and 6 are both stored as level
  // 0 and lead to 1, so the progress goes back to the beginning instead of growing past the
  // course.
  for (const Case c : {Case{2, 2, 3}, Case{4, 0, 1}, Case{6, 0, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    play(c.level);
    moveBody(find("Finish").transform().position());  // the scene's own finish: no enemies
    EXPECT_EQ(prefs("LevelCompleted" + std::to_string(c.completed)), 1);
    EXPECT_EQ(prefs("LevelNumber"), c.next);
    EXPECT_EQ(prefs("LevelUnlock" + std::to_string(c.next)), 1);
    EXPECT_EQ(prefs("trigger" + std::to_string(c.completed)), -1) << "no level object, so no warning zone";
    if (c.level >= 4) {  // the level after it is opened only where it exists (the shipped course's fifth opens its sixth)
      EXPECT_EQ(prefs("LevelUnlock" + std::to_string(c.level + 1)), -1);
    }
    // The event keeps the number of the level really played: level 6 sends M_1_L_7_Win although
    // its progress is stored under level 0.
    EXPECT_TRUE(sent("M_1_L_" + std::to_string(c.level + 1) + "_Win"));
    // Levels 4 and 6 write the same key, LevelCompleted0. Without this reset the value left by
    // level 4 would satisfy the check for level 6 even if that win stored nothing.
    Store::active().setInt("LevelCompleted" + std::to_string(c.completed), -1);
  }
}

TEST_F(CourseFlowTest, TheWinRoutineShowsTheEffectsThenTheFinalContentFourSecondsLater) {
  startServices();
  for (bool levelFinished : {false, true}) {
    SCOPED_TRACE(levelFinished ? "switch on" : "switch off");
    remote().levelFinishedValue = levelFinished;
    // The stub counts over both rounds, so it goes back to 0 to let the check below expect exactly
    // one ad or none.
    ads->interstitials = 0;
    play(0);
    // This must follow play(), since a level start sets the static count to 0. A value other than
    // 0 is needed for the later check to prove that the win clears it.
    GameControllerMode2::counterSpawning = 2;
    analytics.clear();
    Camera* playerView = Camera::drawing();
    // The win is called directly, without the finish, so the enemy is still alive and its
    // switching off below is the work of the win. No frame runs before the checks that follow, so
    // they cover what happens at once.
    level().GameWin();
    EXPECT_EQ(ads->interstitials, levelFinished ? 1 : 0);
    std::vector<std::string> events{"M_1_L_1_Win"};
    // The ad event goes to the front because the interstitial is reported before the win, and the
    // comparison includes the order.
    if (levelFinished) events.insert(events.begin(), "Level_Win_Interstitial_Ad_Show");
    EXPECT_EQ(analytics.names(), events);
    EXPECT_EQ(GameControllerMode2::counterSpawning, 0);
    EXPECT_EQ(prefs("LevelUnlock0"), 1);
    EXPECT_TRUE(shown("UI/Win"));
    EXPECT_FALSE(find("Level0(Clone)/WinParticle").activeSelf());
    EXPECT_TRUE(find("Level0(Clone)/FireWork").activeSelf());
    EXPECT_FALSE(find("Level0(Clone)/Enemy").activeSelf());
    EXPECT_TRUE(find("Level0(Clone)/WinCamera").activeSelf());
    EXPECT_TRUE(SoundManager::instance->confettiSoundSource->isPlaying());
    EXPECT_TRUE(SoundManager::instance->startSoundSource->isPlaying());
    EXPECT_NE(Camera::drawing(), playerView) << "the win camera is on top";
    // The two waits enclose the four seconds: at 3.9 s nothing has changed yet, at 4.1 s the
    // player is gone and the final content is there.
    run(3.9);
    EXPECT_TRUE(find("Player").activeSelf());
    EXPECT_FALSE(shown("UI/Win/Final"));
    run(0.2);
    EXPECT_FALSE(find("Player").activeSelf());
    EXPECT_TRUE(shown("UI/Win/Final"));
  }
}

TEST_F(CourseFlowTest, FallsOneToThreeReviveAtTheLastCheckpointAndTheFourthFails) {
  startServices();
  // The two switches cover different ads: the first one the static ad shown with a revive, the
  // second one the interstitial shown when the level fails.
  remote().reviveFallValue = true;
  remote().levelFinishedValue = true;
  play(0);
  moveBody({0, -30, 0});  // a part of the player that is not its body falls: nothing
  // The bottom area is 2 high around y = -40, so it reaches up to -39. The body at -30 is still
  // clear of it while the arm is inside, and the count must stay 0.
  find("Player/Ragdoll/Arm").transform().setPosition({0, -40, 0});
  frame();
  EXPECT_EQ(GameControllerMode2::counterSpawning, 0);

  moveBody(find("Checkpoint").transform().position());
  EXPECT_FALSE(find("Checkpoint").activeSelf());
  const Vec3 checkpoint = find("Checkpoint").transform().position();
  EXPECT_LT(distance(level().lastPosSpawn, checkpoint), 1e-4f);

  for (int fall = 1; fall <= 3; ++fall) {
    SCOPED_TRACE("fall " + std::to_string(fall));
    // The body falls at speed 12 when it arrives. The revive has to clear this as well as move the
    // body, or it would leave the checkpoint again at once.
    body().getComponent<RigidBody>()->setVelocity({0, -12, 0});
    moveBody({3, -40, 3});
    EXPECT_EQ(GameControllerMode2::counterSpawning, fall);
    EXPECT_LT(distance(bodyAt(), checkpoint), 1e-3f);
    EXPECT_LT(body().getComponent<RigidBody>()->velocity().length(), 1e-3f);
    EXPECT_TRUE(shown("UI/Fade"));
    EXPECT_EQ(ads->statics, fall);
    // Half a second is enough for the fade to end, so the next round can see it come on afresh.
    run(0.5);
    EXPECT_FALSE(shown("UI/Fade"));
  }
  analytics.clear();
  // The stub keeps the callback of the last static ad. Calling it stands for the player closing
  // the ad, and the revive event is sent at that moment.
  ads->lastStaticDone("closed");
  EXPECT_EQ(analytics.names(), std::vector<std::string>{"Player_Revive_Interstitial_Show"});

  analytics.clear();
  // An enemy is marked as beaten so that the reset to 0 on failing can be seen.
  level().killedEnemie = 1;
  moveBody({3, -40, 3});
  EXPECT_EQ(GameControllerMode2::counterSpawning, 0);
  EXPECT_EQ(level().killedEnemie, 0);
  EXPECT_FALSE(find("Level0(Clone)").activeSelf());
  EXPECT_FALSE(find("Level0(Clone)/Enemy").activeSelf());
  EXPECT_FALSE(find("Player").activeSelf());
  EXPECT_FALSE(find("Bottom").activeSelf());
  EXPECT_TRUE(shown("UI/Fail"));
  // The count stays at 3 because the fourth fall shows no revive ad; it shows an interstitial
  // instead.
  EXPECT_EQ(ads->statics, 3);
  EXPECT_EQ(ads->interstitials, 1);
  // The parentheses around the vector are needed: without them the macro would take the comma
  // between the two strings as one between its own arguments.
  EXPECT_EQ(analytics.names(), (std::vector<std::string>{"Level_Fail_Interstitial_Ad_Show", "M_1_L_1_Fail"}));
}

// Three falls and then a Restart, a Next or a level chosen again: the new attempt has all
// of its revives (the count of an abandoned attempt does not carry over).
TEST_F(CourseFlowTest, ANewAttemptStartsWithEveryRevive) {
  play(1);
  for (int fall = 0; fall < 3; ++fall) {
    moveBody({0, -40, 0});
    frame();  // back at the start point, out of the bottom area
  }
  // The count has to stand at 3 here. The next fall would then fail the level, so the revive seen
  // below can come only from the reset in the level start.
  ASSERT_EQ(GameControllerMode2::counterSpawning, 3);
  // The counter is static and outlives the scene, so opening the scene again does not clear it by
  // itself; the level start has to.
  play(1);
  EXPECT_EQ(GameControllerMode2::counterSpawning, 0);
  moveBody({0, -40, 0});
  EXPECT_EQ(GameControllerMode2::counterSpawning, 1);
  EXPECT_TRUE(find("Player").activeSelf());
  EXPECT_FALSE(shown("UI/Fail"));
}

TEST_F(CourseFlowTest, TheEndMarkerWalksTheBodyToTheEndPointThenArmsTheWinStar) {
  play(0);
  const Vec3 end = find("Level0(Clone)/EndPoint").transform().position();
  BoxCollider& star = get<BoxCollider>("Level0(Clone)/Star");
  moveBody(find("EndMarker").transform().position());
  // The waits of 2.9 s and 0.2 s enclose a walk of three seconds. The star's collider must still
  // be off just before the arrival, since it is the arrival that arms it and not the touch of the
  // marker.
  run(2.9);
  EXPECT_GT(distance(bodyAt(), end), 0.1f);
  EXPECT_FALSE(star.enabled());
  run(0.2);
  EXPECT_LT(distance(bodyAt(), end), 1e-3f);
  EXPECT_TRUE(star.enabled());
  EXPECT_EQ(body().getComponent<Tween>(), nullptr) << "the tween is gone once it has arrived";
}

TEST_F(CourseFlowTest, TheWarningZoneStopsTheGameUntilItsOk) {
  play(0);
  // The arm enters first and must leave the zone unused. If it set the zone off, the body would
  // find it switched off and the later checks would fail.
  find("Player/Ragdoll/Arm").transform().setPosition(find("Level0(Clone)/Warning").transform().position());
  frame();
  EXPECT_EQ(Time::timeScale(), 1) << "only the body counts";
  moveBody(find("Level0(Clone)/Warning").transform().position());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(shown("UI/WarningPanel"));
  EXPECT_FALSE(find("Level0(Clone)/Warning").activeSelf());
  level().WarningOKbtn();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(shown("UI/WarningPanel"));
}

TEST_F(CourseFlowTest, TheMountainFailsTheLevel) {
  play(0);
  // The mountain is solid, not a trigger. Its box is 2 wide around x = -20, so its face is at -19;
  // the body's centre at -18.9 with radius 0.3 reaches 0.2 into it, enough for a collision.
  moveBody(find("Mountain").transform().position() + Vec3{1.1f, 0, 0});
  EXPECT_TRUE(shown("UI/Fail"));
  EXPECT_FALSE(find("Mountain").activeSelf());
  EXPECT_FALSE(body().activeSelf());
  EXPECT_TRUE(sent("M_1_L_1_Fail"));
}

TEST_F(CourseFlowTest, PanelButtonsLoadThroughTheLoadingScreen) {
  struct Case {
    const char* button;
    int mode;
    const char* scene;
    const char* event;
  };
  for (const Case c : {Case{"Next", 0, "Game", nullptr}, Case{"Home", 0, "Menu", "M_1_Home"},
                       Case{"Home", 1, "Menu", "M_2_Home"}, Case{"Restart", 1, "Game", "M2_L_2_Restart"}}) {
    SCOPED_TRACE(std::string(c.button) + " in mode index " + std::to_string(c.mode));
    // These values are static and outlive the scene. Without the reset, the Home flag set by one
    // case would still be set when Restart is checked.
    GlobalValues::resetProcessValues();
    // Starting from 3 makes both outcomes visible: Restart brings the count to 0, while Next and
    // Home leave it as it is.
    GlobalValues::Mode1KilledEnemy = 3;
    GlobalValues::ModeSelection(c.mode);
    play(1);
    analytics.clear();
    // The panels can be open while time stands still, so each button has to set the scale back to
    // 1. This comes after play() so that the scene starts at normal speed.
    Time::setTimeScale(0);
    // The method is called by its registered name, so a button whose name is not registered fails
    // here too.
    ASSERT_TRUE(TypeRegistry::call(level(), c.button));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(shown("UI/Loading"));
    HomeLoadingWithAD& loader = *HomeLoadingWithAD::instance;
    EXPECT_TRUE(loader.isLoading);
    EXPECT_EQ(loader.sceneToLoad, c.scene);
    // A null event means that nothing is sent. The choice is made before a string is built,
    // because building one from a null pointer is not allowed.
    EXPECT_EQ(analytics.names(), c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    EXPECT_EQ(GlobalValues::homeBtnClicked, std::string(c.button) == "Home");
    EXPECT_EQ(GlobalValues::restartBtnClicked, std::string(c.button) == "Restart");
    EXPECT_EQ(GlobalValues::Mode1KilledEnemy, std::string(c.button) == "Restart" ? 0 : 3);
  }
  // The last case leaves the mode at 1, and the value belongs to the process, so it is put back
  // for the tests that run afterwards.
  GlobalValues::ModeSelection(0);
}

}  // namespace
}  // namespace rr::testing
