// The enemy: when it strikes and when it chases, what a strike does to the player with
// and without the tutorial done, the game over it can cause, its death in and out of the
// tutorial, its sight and its cry, the prop that kills it, and the small helpers around it.
#include <gtest/gtest.h>

#include <cmath>

#include "animation/animator.h"
#include "arena_test_support.h"
#include "gameflow/ai_controller.h"
#include "gameflow/ai_handler.h"
#include "gameflow/game_controller.h"
#include "gameflow/healthmanager.h"
#include "gameflow/hitter.h"
#include "gameflow/level_handler.h"
#include "gameflow/playerdetector.h"
#include "gameflow/sound_manager.h"
#include "gameflow/tutorial_handler.h"
#include "gameflow/wandering_ai.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_surface.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/rigid_body.h"
#include "player/player_controller.h"
#include "tween/path_follower.h"
#include "ui/slider.h"

namespace rr {
namespace {

using testing::enemyObject;
using testing::levelObjects;

// Every test calls loadBrute first: brute_ and anim_ stay null until then, and each further load
// points them at the new scene's enemy, so a pointer kept from an earlier load must not be used.
class EnemyTest : public testing::ArenaTest {
 protected:
  // One enemy, "Brute", at the origin under the enemies' parent, with the level around it.
  void loadBrute(const std::string& extraObjects = "", const std::string& bruteExtra = "") {
    // The scene text is joined from pieces. extraObjects lands after the closing "]}" of Enemies,
    // so it has to begin with a comma, and the callers' bruteExtra begins with one too because it
    // continues a component list.
    load(levelObjects(R"({"ref": "Brute"})") + R"(, {"id": "enemies", "name": "Enemies", "children": [)" +
         enemyObject("Brute", 0, 60, bruteExtra) + "]}" + extraObjects);
    brute_ = &at<AIController>("Enemies/Brute");
    anim_ = brute_->enemyanimator.get();
  }
  // The enemy stands at x 0 and z 0, so x serves as the distance between the two. The frame at the
  // end lets the enemy act on the new position before the caller checks anything.
  void targetAt(float x) {
    find("Target")->transform().setPosition({x, 0.95f, 0});
    frame();
  }
  NavMeshAgent& agent() { return *brute_->getComponent<NavMeshAgent>(); }
  Slider& playerHealth() { return at<Slider>("Screen/PlayerHealth"); }

  AIController* brute_ = nullptr;
  Animator* anim_ = nullptr;
};

// Reach is 0.7 with the limit included: 0.7 strikes, while 0.70001 already chases.
TEST_F(EnemyTest, WithinReachItStopsAndStrikesAndJustBeyondItChases) {
  struct Case {
    float distance;
    bool strikes;
  };
  // Each case loads the scene again, so animator flags, counters and waiting routines of one
  // distance cannot colour the next.
  for (const Case& c : {Case{0.7f, true}, Case{0.70001f, false}, Case{0.3f, true}, Case{3, false}}) {
    SCOPED_TRACE(c.distance);
    loadBrute();
    // Cleared after the load, so that only the frame run by targetAt can supply the "Attack_Ai"
    // line.
    log_.clear();
    targetAt(c.distance);
    ASSERT_NE(anim_, nullptr);
    EXPECT_EQ(log_.contains("Attack_Ai"), c.strikes);
    EXPECT_EQ(anim_->getBool("attack"), c.strikes);
    EXPECT_EQ(agent().isStopped, c.strikes);
    // At 0.3 this frame raises the flag and at 3 it drops it. At 0.7 the enemy leaves the flag
    // alone, since it is raised only up to 0.6, so the true seen there was already set after
    // loading.
    EXPECT_EQ(anim_->getBool("playerdetected"), c.strikes) << "beyond reach it is no longer engaged";
    // The counter reads 1 for a strike and for a chase alike, so it does not tell the two apart.
    EXPECT_EQ(brute_->animcounter, 1);
    if (c.strikes) {
      // The attack is drawn at random, so only its range of 0 to 2 is checked, and that the
      // animator received the same number.
      EXPECT_GE(brute_->rand_, 0);
      EXPECT_LE(brute_->rand_, 2);
      EXPECT_EQ(anim_->getInteger("AttackIndex"), brute_->rand_);
      EXPECT_FALSE(brute_->isAttackStart) << "the routine is waiting";
    }
    // It faces what it chases.
    EXPECT_NEAR(brute_->transform().forward().x, 1, 1e-3f);
  }
}

// One load serves the whole sequence, and the order of distances matters because the engaged flag
// carries over from step to step.
TEST_F(EnemyTest, EngagedOnlyWhenCloseAndANewStrikeStartsEveryFrameInReach) {
  loadBrute();
  targetAt(5);
  EXPECT_FALSE(anim_->getBool("playerdetected"));
  // Coming from 5 the flag is down, so 0.65 leaves it down although the strike begins. Coming from
  // 0.6 or nearer, the same 0.65 would leave it up.
  targetAt(0.65f);
  EXPECT_FALSE(anim_->getBool("playerdetected")) << "between 0.6 and 0.7 it keeps what it had";
  EXPECT_TRUE(anim_->getBool("attack"));
  targetAt(0.6f);
  EXPECT_TRUE(anim_->getBool("playerdetected"));
  log_.clear();
  // A tenth of a second is five frames, and each frame in reach starts its own routine without
  // waiting for the earlier ones, hence five log lines.
  run(0.1);
  EXPECT_EQ(count("Attack_Ai"), 5) << "one routine a frame";
  targetAt(0.9f);
  EXPECT_FALSE(agent().isStopped) << "out of reach it walks again";
  EXPECT_FALSE(anim_->getBool("attack"));
  // The target was moved away first, so no new routine starts during this wait and the flag can
  // only come from those already waiting.
  run(2.1);
  EXPECT_TRUE(brute_->isAttackStart) << "the last routine's wait has ended";
}

// The tutorial value decides the damage alone: with 0 the bar stays at 100, with 1 it drops to 100
// - 5 = 95. The fists' colliders go on and off in both cases.
TEST_F(EnemyTest, AStrikeHurtsThePlayerBy5OnlyOnceTheTutorialIsDoneAndSwitchesTheFistsOnUntilItEnds) {
  for (int tutorial : {0, 1}) {
    SCOPED_TRACE(tutorial);
    loadBrute();
    GlobalValues::Tutorial(tutorial);
    frame();
    ASSERT_EQ(playerHealth().value(), 100) << "the screen sets the bar to 100 of 100";
    // The start and the end of the strike are called by hand, so the result does not depend on the
    // timing of an animation.
    brute_->StartAttack();
    EXPECT_EQ(playerHealth().value(), tutorial ? 95 : 100);
    EXPECT_TRUE(brute_->handL->enabled());
    EXPECT_TRUE(brute_->handR->enabled());
    brute_->EndAttack();
    EXPECT_FALSE(brute_->handL->enabled());
    EXPECT_FALSE(brute_->handR->enabled());
    EXPECT_FALSE(find("Screen/GameOver")->activeSelf());
  }
}

TEST_F(EnemyTest, TheStrikeThatEmptiesTheBarEndsTheGameOnceAndAsksForAnInterstitialUnderItsSwitch) {
  for (bool interstitial : {true, false}) {
    SCOPED_TRACE(interstitial);
    loadBrute();
    levelFinished(interstitial);
    frame();
    // With 3 left, a strike of 5 would give -2. The slider holds it at 0, and the game over has to
    // follow from that held value.
    playerHealth().setValue(3);
    // The target stays within reach for the rest of the case. Without this the silence after the
    // game over would prove nothing, as an enemy out of reach does not strike anyway.
    targetAt(0.5f);
    brute_->StartAttack();
    EXPECT_EQ(playerHealth().value(), 0) << "held at the slider's minimum";
    EXPECT_TRUE(find("Screen/GameOver")->activeSelf());
    EXPECT_FALSE(find("Player")->activeSelf());
    EXPECT_FALSE(find("Enemies")->activeSelf());
    EXPECT_EQ(ads_->asked, interstitial ? 1 : 0);
    EXPECT_EQ(game_.engine().clock().timeScale, 1) << "the game over of a strike keeps time going";
    log_.clear();
    run(3);
    EXPECT_FALSE(log_.contains("Attack_Ai")) << "switched off, the enemy strikes no more";
    // The same number as right after the strike: the three seconds that follow bring no second
    // game over and no second request.
    EXPECT_EQ(ads_->asked, interstitial ? 1 : 0);
  }
}

// Both modes take the enemy out in the same way; what differs is the kill counter, 1 in mode 1 and
// 0 in mode 0.
TEST_F(EnemyTest, DeathTakesTheEnemyOutAndCountsTheKillInModeOneOnly) {
  for (int mode : {1, 0}) {
    SCOPED_TRACE(mode);
    // Chosen before the load, so that the whole scene starts in this mode.
    GlobalValues::ModeSelection(mode);
    loadBrute();
    frame();
    Store::active().setInt("CurrentLevel", 4);  // five to beat: this kill does not win
    // Only the animation state is started here. Die has to be reached through the clip's event, so
    // the run below must outlast the clip.
    anim_->play("dying");
    run(1.7);  // the dying clip ends with its Die event
    EXPECT_FALSE(brute_->object().activeSelf());
    EXPECT_EQ(brute_->object().tag(), "Untagged");
    EXPECT_FALSE(brute_->enabled());
    EXPECT_FALSE(brute_->getComponent<AIHandler>()->enabled());
    EXPECT_FALSE(agent().enabled());
    EXPECT_FALSE(brute_->healthBar->object().activeSelf());
    EXPECT_EQ(at<LevelHandler>("Level").killCounter, mode == 1 ? 1 : 0);
  }
}

TEST_F(EnemyTest, ThePracticeEnemysDeathStartsTheTutorialsStepChangeOnceAndTheEnemyStays) {
  GlobalValues::Tutorial(0);
  // Three steps leave room to see a double change: from index 0 one change gives 1, and a second
  // would give 2.
  loadBrute(R"(, {"name": "Tutorial", "components": [{"type": "TutorialHandler", "fields": {"tutorial": [
      {"tutorialName": "a"}, {"tutorialName": "b"}, {"tutorialName": "c"}]}}]})",
            R"(, {"type": "Wanderingenemy"})");
  brute_->isTutorial = true;
  frame();
  ASSERT_TRUE(GameController::instance->ref_TutorialHandler);
  // Called twice on purpose. The first call raises isTutorialEnd and starts the step change, and
  // the second must not start another.
  brute_->Die();
  brute_->Die();
  EXPECT_TRUE(brute_->isTutorialEnd);
  // The step is read only after this wait, which gives the change time to finish and a second one
  // time to show itself.
  run(2);
  EXPECT_EQ(at<TutorialHandler>("Tutorial").tutorialIndex, 1) << "one step, not two";
  EXPECT_TRUE(brute_->object().activeSelf());
  EXPECT_TRUE(brute_->enabled());
  EXPECT_EQ(at<LevelHandler>("Level").killCounter, 0);
}

// The player's body as sight sees it: a "Player"-tagged collider, and a registered player.
constexpr const char* kPlayerBody = R"(, {"id": "body", "name": "Body", "tag": "Player", "position": [1.5, 0.95, 0],
    "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}}, {"type": "PlayerController", "enabled": false}]})";

// Two enemies, one player body at x 1.5 and a real chase sound. What sight did is read from three
// things: whether the AIController is on, whether the patrol runs and how many cries are playing.
class SightTest : public EnemyTest {
 protected:
  void loadTwo(bool tutorialPlayer) {
    // Only Brute gets a PathFollower, so a paused patrol can be checked on it alone. Both enemies
    // share one AudioSource for their cries.
    load(levelObjects(R"({"ref": "Brute"}, {"ref": "Other"})") + R"(, {"id": "enemies", "name": "Enemies", "children": [)" +
         enemyObject("Brute", 0, 60, R"(, {"type": "PathFollower", "fields": {"points": [[0, 0.95, 0], [0, 0.95, 5]]}})") +
         ", " + enemyObject("Other", 3) + "]}" + kPlayerBody + R"(,
      {"name": "Sounds", "components": [{"type": "SoundManager", "fields": {"enemyChaseAS": {"ref": "chase"},
         "enemyChasingClips": ["audio/sounds/enemy_chase_1.json"]}}],
       "children": [{"name": "Chase", "components": [{"type": "AudioSource", "id": "chase"}]}]})");
    // Both start switched off, so an enabled AIController later on means that sight switched it
    // on.
    for (const char* e : {"Enemies/Brute", "Enemies/Other"}) at<AIController>(e).setEnabled(false);
    at<PlayerController>("Body").isTutorial = tutorialPlayer;
    // The body's PlayerController is disabled in the scene text, so it is put into the registry by
    // hand instead of counting on it to register itself.
    GameController::instance->ref_PlayerController = &at<PlayerController>("Body");
    // Moved before the frame below, or it could see the player at once: at x 3 it is 1.5 from the
    // body, at x -5 it is 6.5 away.
    find("Enemies/Other")->transform().setPosition({-5, 0.95f, 0});
    frame();
  }
  // Counts the clips playing at this moment, not those ever started, so the number falls back to 0
  // once the cries have ended.
  size_t cries() {
    return game_.audio().clipsPlaying(*find("Sounds/Chase")->getComponent<AudioSource>()).size();
  }
};

TEST_F(SightTest, EachEnemyThatSeesThePlayerCriesOnceAndGivesChase) {
  loadTwo(false);
  EXPECT_TRUE(at<AIController>("Enemies/Brute").enabled());
  EXPECT_FALSE(at<PathFollower>("Enemies/Brute").isPlaying()) << "its patrol paused";
  EXPECT_FALSE(at<AIController>("Enemies/Other").enabled()) << "out of sight";
  EXPECT_EQ(cries(), 1u);
  // Now 1 from the body, on its far side. Brute's cry must still be playing when this one starts,
  // which is why both can be counted after a short run.
  find("Enemies/Other")->transform().setPosition({2.5f, 0.95f, 0});
  run(0.2);
  EXPECT_TRUE(at<AIController>("Enemies/Other").enabled());
  EXPECT_EQ(cries(), 2u) << "its own cry";
  EXPECT_TRUE(at<AIHandler>("Enemies/Brute").isSoundPlay);
  // Long enough for both clips to end. An enemy that cried again on each sighting would still be
  // heard here.
  run(0.5);
  EXPECT_EQ(cries(), 0u) << "each cried once: both cries are over and none followed";
}

// The paused patrol shows that the player was seen. The chase and the cry are held back, and
// isSoundPlay stays down because no cry was made.
TEST_F(SightTest, APlayerInTheTutorialIsSeenButNotChased) {
  loadTwo(true);
  EXPECT_FALSE(at<PathFollower>("Enemies/Brute").isPlaying());
  EXPECT_FALSE(at<AIController>("Enemies/Brute").enabled());
  EXPECT_EQ(cries(), 0u);
  EXPECT_FALSE(at<AIHandler>("Enemies/Brute").isSoundPlay);
}

// The tag sits on the child with the collider while the RigidBody is on the untagged parent, so
// the enemy has to judge by the collider it touched. The untagged run is the control: the same
// impact costs no health.
TEST_F(EnemyTest, ADestructablePropThatReachesItKillsItAndAPlainOneDoesNot) {
  for (const char* tag : {"Untagged", "DestructableObj"}) {
    SCOPED_TRACE(tag);
    loadBrute(std::string(R"(, {"name": "Prop", "position": [3, 0.95, 0], "components": [
        {"type": "RigidBody", "fields": {"useGravity": false}}], "children": [{"name": "Shell", "tag": ")") +
              tag + R"(", "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}}]}]})");
    frame();
    // At 8 a second for 0.4 s the prop travels 3.2, enough to cover the 3 to the enemy. Gravity is
    // off, so it keeps its height on the way.
    find("Prop")->getComponent<RigidBody>()->setVelocity({-8, 0, 0});
    run(0.4);
    const bool kills = std::string(tag) == "DestructableObj";
    EXPECT_EQ(brute_->healthBar->value(), kills ? 0 : 60);
    EXPECT_EQ(anim_->getCurrentStateName(0) == "dying", kills);
  }
}

// The Watcher's text names no enemy, so word of the touch reaches Brute through the registry.
TEST_F(EnemyTest, HealthmanagerTellsTheRegisteredEnemyWhileThePlayersBodyTouchesIt) {
  loadBrute(R"(, {"name": "Watcher", "position": [0, 0.95, 3], "components": [{"type": "healthmanager"},
      {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}, {"name": "Body", "tag": "Player", "position": [0, 0.95, 6],
      "components": [{"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]})");
  frame();
  EXPECT_TRUE(GameController::instance->ref_healthmanager.is(&at<healthmanager>("Watcher")));
  // The box reaches from z 2.5 to 3.5 and the sphere, with radius 0.2, from 3.4 to 3.8, so they
  // overlap by 0.1. At z 6 they are well apart and the flag must drop.
  find("Body")->transform().setPosition({0, 0.95f, 3.6f});
  run(0.1);
  EXPECT_TRUE(brute_->isAttackTrigger);
  find("Body")->transform().setPosition({0, 0.95f, 6});
  run(0.1);
  EXPECT_FALSE(brute_->isAttackTrigger);
}

// Two separate parts share one scene: the zone that wakes and calms Brute, then the dummy whose
// lost health ends in Brute's animator.
TEST_F(EnemyTest, PlayerdetectorWakesItsEnemyAndCalmsItAgainAndHitterWearsDown) {
  loadBrute(R"(, {"name": "Zone", "position": [0, 0.95, 4], "components": [
      {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
      {"type": "playerdetector", "fields": {"enemy": {"ref": "Brute"}, "AXE": {"ref": "axe"}}}]},
    {"id": "axe", "name": "Axe", "components": [{"type": "BoxCollider", "enabled": false}]},
    {"name": "Body", "tag": "Player", "position": [0, 0.95, 8], "components": [
      {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]},
    {"name": "Dummy", "position": [0, 0.95, -6], "components": [{"type": "hitter", "fields": {"enemyhealth": 20, "enemy": {"ref": "BruteAnim"}}},
      {"type": "BoxCollider"}]},
    {"name": "Club", "tag": "ENEMY", "position": [0, 0.95, -9], "components": [
      {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]})",
            R"(, {"type": "PathFollower", "fields": {"points": [[0, 0.95, 0], [0, 0.95, -1]]}})");
  // Off at the start, so that its waking can be seen.
  brute_->setEnabled(false);
  frame();
  // The zone spans z 3 to 5. The body jumps from 8 to its middle and later back, which gives one
  // entry and one exit.
  find("Body")->transform().setPosition({0, 0.95f, 4});
  run(0.1);
  EXPECT_TRUE(brute_->enabled());
  EXPECT_EQ(brute_->getComponent<PathFollower>(), nullptr) << "its patrol is gone for good";
  EXPECT_TRUE(find("Axe")->getComponent<BoxCollider>()->enabled());
  find("Body")->transform().setPosition({0, 0.95f, 8});
  run(0.1);
  EXPECT_FALSE(brute_->enabled());
  EXPECT_FALSE(anim_->getBool("playerdetected"));

  // The club has to leave between hits, so that each return is a new contact. Resting inside for
  // several frames costs 10 only once: 20, then 10, then 0.
  for (int hit = 1; hit <= 2; ++hit) {
    find("Club")->transform().setPosition({0, 0.95f, -6.6f});
    run(0.06);
    find("Club")->transform().setPosition({0, 0.95f, -9});
    run(0.06);
    EXPECT_EQ(at<hitter>("Dummy").enemyhealth, 20 - 10 * hit);
  }
  run(0.1);
  EXPECT_EQ(anim_->getCurrentStateName(0), "dying") << "worn down to 0";
}

// The same checks run for both type names. Looking the component up as Wanderingenemy has to
// succeed for WanderingAI as well.
TEST_F(EnemyTest, TheWandererWalksToANewPointOfTheMeshEveryWanderTimer) {
  for (const char* type : {"Wanderingenemy", "WanderingAI"}) {
    SCOPED_TRACE(type);
    loadBrute(R"(, {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [30, 1, 30]}}]},
        {"name": "Navigation", "components": [{"type": "NavMeshSurface", "fields": {"agentRadius": 0.3}}]})",
              std::string(R"(, {"type": ")") + type + R"(", "fields": {"wanderRadius": 4, "wanderTimer": 1}})");
    // The chase is switched off so that it cannot set the agent's destination over the wanderer's.
    brute_->setEnabled(false);
    auto* wanderer = brute_->getComponent<Wanderingenemy>();
    ASSERT_NE(wanderer, nullptr);
    EXPECT_TRUE(wanderer->agent.is(&agent()));
    frame();
    // A point drawn in the ball round the enemy, or the mesh point nearest it.
    const Vec3 first = agent().destination();
    // wanderRadius 4 plus a small tolerance. In height the ball is centred at 0.95, which allows
    // up to 4.95, and the floor's top at -0.5 + 0.5 = 0 is the lower limit.
    EXPECT_LE(std::hypot(first.x, first.z), 4.01f);
    EXPECT_GT(first.y, -0.01f);
    EXPECT_LT(first.y, 0.95f + 4.01f);
    run(0.5);
    EXPECT_EQ(agent().destination(), first);
    // With the 0.5 s before it this passes the wanderTimer of 1, whereas the check above still
    // fell inside the first interval.
    run(0.6);
    EXPECT_NE(agent().destination(), first) << "a new point after wanderTimer";
    run(6);
    EXPECT_GT(std::hypot(agent().transform().position().x, agent().transform().position().z), 0.5f) << "it wandered off";
  }
}

}  // namespace
}  // namespace rr
