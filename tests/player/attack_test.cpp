// Enemies in the player's hands: the armed punch with its sounds, kill counting and the
// target-kill ad, the throw's damage to the level's enemy, and the AI switched off while
// an enemy is held. The enemy is a small box with the enemy components and an animator
// that has a "dying" state (tests/player/assets), placed where a hand is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/i_ads_provider.h"
#include "animation/animator.h"
#include "gameflow/ai_controller.h"
#include "gameflow/ai_handler.h"
#include "gameflow/game_controller.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/gameplay_ui_handler.h"
#include "gameflow/global_values.h"
#include "gameflow/sound_manager.h"
#include "hand_test_support.h"
#include "../ads/idle_ads_provider.h"
#include "navigation/nav_mesh_agent.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace rr {

// Serves a static interstitial whenever asked and keeps its callbacks for the test.
class StaticAdProbe : public IdleAdsProvider {
 public:
  int shown = 0;
  // A new request overwrites the callbacks of the one before, so a test that calls them answers
  // the latest request.
  StatusCallback onComplete, onSkipped, onFailed;

  bool ShowStaticInterstitialAd(StatusCallback c, StatusCallback s, StatusCallback f) override {
    ++shown;
    onComplete = std::move(c);
    onSkipped = std::move(s);
    onFailed = std::move(f);
    return true;
  }
  bool CheckStaticInterstitialIsAvailable() override { return true; }
};

namespace {

using testing::HandsLevel;
namespace fs = std::filesystem;

// The shipped assets plus this folder's enemy animation, copied once per test program.
class EnemyAssets {
 public:
  // The process id in the name keeps test programs running at the same time out of each other's
  // folder. Leftovers under that name are removed first, and the test's own files are copied last
  // so that they win over shipped ones with the same path.
  EnemyAssets() : dir_(fs::temp_directory_path() / ("rr-enemy-assets-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::copy(RR_ASSETS_DIR, dir_, fs::copy_options::recursive);
    fs::copy(std::string(RR_TEST_DATA) + "/player/assets", dir_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  ~EnemyAssets() {
    // The error code overload keeps a failed clean-up from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

const EnemyAssets& enemyAssets() {
  // Built on first use and removed when the program ends, so the copying is paid for once however
  // many tests run.
  static EnemyAssets assets;
  return assets;
}

// An enemy far from the player, `health` of 100 on its slider.
std::string enemy(const std::string& id, int health, float x) {
  // The id is also the object's name and the prefix of its references: "Brute" gives "BruteAnim"
  // and "BruteHealth", so several enemies can share a level. It is pasted in unescaped and must be
  // plain text. The mass of 3 appears on the body and again as rigidBodyMass, and the test of the
  // held enemy expects 3 back.
  return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "tag": "CanBeGrabbed", "position": [)" +
         std::to_string(x) + R"(, 0.5, 8],
    "components": [
      {"type": "RigidBody", "fields": {"isKinematic": true, "mass": 3, "constraints": "FreezeRotation"}},
      {"type": "BoxCollider", "fields": {"size": [0.1, 0.1, 0.1]}},
      {"type": "Animator", "id": ")" + id + R"(Anim", "fields": {"controller": "animation/Enemy.controller.json"}},
      {"type": "NavMeshAgent"},
      {"type": "AIHandler", "fields": {"sphercastRadius": 4}},
      {"type": "AIController", "fields": {"enemyanimator": {"ref": ")" + id + R"(Anim"},
        "healthBar": {"ref": ")" + id + R"(Health"}, "rigidBodyMass": 3}}],
    "children": [
      {"name": "Body"},
      {"name": "Health", "components": [{"type": "Slider", "id": ")" + id + R"(Health",
        "fields": {"minValue": 0, "maxValue": 100, "value": )" + std::to_string(health) + "}}]}]}";
}

// The registry, the in-game screen's kill text, the mode-2 controller with its kill text,
// the sounds a punch plays, the remote switches and an ads manager.
constexpr const char* kLevelParts = R"(
  {"name": "Registry", "components": [
     {"type": "GameController", "fields": {"ref_GameplayUIHandler": {"ref": "ui"}}},
     {"type": "GameplayUIHandler", "id": "ui", "fields": {"killedEnemyText": {"ref": "killed"}}},
     {"type": "GameControllerMode2", "id": "mode2", "fields": {"killedEnemies": {"ref": "killed2"}}}],
   "children": [{"name": "Killed", "components": [{"type": "Text", "id": "killed", "fields": {"text": "-"}}]},
                {"name": "Killed2", "components": [{"type": "Text", "id": "killed2", "fields": {"text": "-"}}]}]},
  {"name": "Sounds", "components": [
     {"type": "SoundManager", "fields": {"enemyDamageAS": {"ref": "enemyDamage"}, "punchSound": {"ref": "punch"},
       "enemyDamageClips": ["audio/sounds/enemy_pain_1.json"]}}],
   "children": [
     {"name": "EnemyDamage", "components": [{"type": "AudioSource", "id": "enemyDamage"}]},
     {"name": "Punch", "components": [{"type": "AudioSource", "id": "punch", "fields": {"clip": "audio/sounds/punch.json"}}]}]},
  {"name": "Services", "components": [
     {"type": "MyRemoteConfigController"},
     {"type": "AdsManager", "fields": {"accountName": "GooglePlay", "splashSceneSwitch": "Disable"}}]})";

class AttackTest : public HandsLevel {
 protected:
  void SetUp() override {
    // The base set-up comes first; the assets opened next are the copy that includes the enemy
    // animation.
    HandsLevel::SetUp();
    std::string error;
    ASSERT_TRUE(game_.openAssets(enemyAssets().dir(), error)) << error;
    auto list = game_.engine().scenes().buildList();
    list.push_back("PlayerLevel");
    game_.engine().scenes().setBuildList(list);
    // Kill counts, mode and remote switches are static and outlive a level, so they are reset
    // before and after the test to keep one test's kills out of the next.
    resetRunValues();
  }
  void TearDown() override { resetRunValues(); }
  static void resetRunValues() {
    GlobalValues::resetProcessValues();
    AnalyticsManager::resetProcessValues();
    MyRemoteConfigController::resetProcessValues();
  }

  // The level with `enemies` (ids and healths) and every service they need.
  void loadEnemies(const std::vector<std::pair<std::string, int>>& enemies) {
    std::string extra = kLevelParts;
    // Enemies stand one unit apart, at x = 5, 6, 7, so their small boxes do not touch each other.
    float x = 5;
    for (const auto& [id, health] : enemies) extra += ", " + enemy(id, health, x++);
    load("[0, 0, 0]", extra);
    registry_ = GameController::instance.get();
    ASSERT_NE(registry_, nullptr);
    // The mode-2 controller's own registration comes with its level flow.
    GameControllerMode2::instance.claim(game_.engine().findFirst<GameControllerMode2>());
    ASSERT_TRUE(MyRemoteConfigController::Instance);
    ASSERT_TRUE(AdsManager::Instance);
  }

  AIController& ai(const std::string& id) { return *find(id)->getComponent<AIController>(); }
  // Health is read from the slider of the health bar, so its range of 0 to 100 also limits what a
  // hit can leave.
  float health(const std::string& id) { return ai(id).healthBar->value(); }
  std::string state(const std::string& id) { return ai(id).enemyanimator->getCurrentStateName(0); }

  // Puts the enemy where the hand is: it touches the hand at the next step.
  void touch(const std::string& id, const HandController& hand) {
    find(id)->transform().setPosition(at(hand));
    frame();
  }
  void away(const std::string& id) {
    // The enemy spends two frames away from both hands, so that the next touch is a new contact.
    find(id)->transform().setPosition(Vec3{-6, 0.5f, 8});
    frame();
    frame();
  }
  void arm() {
    // The button is released first because a press is ignored while the attack layer of an earlier
    // one is still up. The assertion leaves just this helper, not the test that called it.
    player_->attackbuttonunpressed();
    player_->attackbuttonpressed();
    ASSERT_TRUE(player_->isAttackEnable);
  }
  // An armed punch with the right hand, the enemy taken away again afterwards.
  void punch(const std::string& id) {
    arm();
    touch(id, right());
    away(id);
  }

  // Takes the name of a child of Sounds and returns the names of the clips its source is playing
  // now; an empty list means silence.
  std::vector<std::string> sounding(const char* source) {
    std::vector<std::string> names;
    for (const auto& clip : game_.audio().clipsPlaying(*find(std::string("Sounds/") + source)->getComponent<AudioSource>()))
      names.push_back(clip->name());
    return names;
  }

  GameController* registry_ = nullptr;
};

TEST_F(AttackTest, AnArmedTouchPunchesFor30WithItsSoundsAndASecondTouchNeedsANewPress) {
  GlobalValues::ModeSelection(1);
  GlobalValues::Tutorial(1);
  loadEnemies({{"Brute", 100}});
  Animator& playerAnim = *player_->animatorPlayer;
  player_->attackbuttonpressed();
  EXPECT_TRUE(player_->isAttackEnable);
  EXPECT_EQ(playerAnim.getLayerWeight(4), 1.0f);
  EXPECT_EQ(playerAnim.getInteger("AttackIndex"), 0);

  // 100 - 30 = 70. The hit also uses up the armed state, which is why the next touch changes
  // nothing.
  touch("Brute", right());
  EXPECT_EQ(health("Brute"), 70.0f);
  EXPECT_FALSE(player_->isAttackEnable) << "one hit per press";
  EXPECT_EQ(sounding("EnemyDamage").size(), 1u);
  EXPECT_EQ(sounding("Punch").size(), 1u);
  EXPECT_NE(state("Brute"), "dying");

  away("Brute");
  touch("Brute", right());
  EXPECT_EQ(health("Brute"), 70.0f) << "not armed any more";
  away("Brute");

  player_->attackbuttonpressed();
  EXPECT_FALSE(player_->isAttackEnable) << "the attack layer is still up: the press does nothing";
  player_->attackbuttonunpressed();
  EXPECT_EQ(playerAnim.getLayerWeight(4), 0.0f);
  player_->attackbuttonpressed();
  // The left hand punches as well: 70 - 30 = 40.
  touch("Brute", left());
  EXPECT_EQ(health("Brute"), 40.0f);
  EXPECT_EQ(GlobalValues::Mode1KilledEnemy, 0);
}

TEST_F(AttackTest, AKillPlaysDyingAndCountsOnceInTheBranchOfTheModeOnlyAfterTheTutorial) {
  struct Case {
    int mode, tutorial;
    int mode1Kills, mode2Kills;
  };
  // Mode 1 counts in GlobalValues and the first text, mode 0 in the mode-2 controller and the
  // second text. With Tutorial at 0 neither counter moves, though the enemy still dies.
  for (const Case& c : {Case{1, 1, 1, 0}, Case{0, 1, 0, 1}, Case{1, 0, 0, 0}, Case{0, 0, 0, 0}}) {
    SCOPED_TRACE("ModeSelection " + std::to_string(c.mode) + ", Tutorial " + std::to_string(c.tutorial));
    resetRunValues();
    GlobalValues::ModeSelection(c.mode);
    GlobalValues::Tutorial(c.tutorial);
    // 25 is less than one punch of 30, so a single hit kills and the bar stops at 0 instead of -5.
    loadEnemies({{"Brute", 25}});
    punch("Brute");
    EXPECT_EQ(health("Brute"), 0.0f);
    EXPECT_EQ(state("Brute"), "dying");
    punch("Brute");  // a dying enemy hit again is not a second kill
    EXPECT_EQ(state("Brute"), "dying");
    EXPECT_EQ(GlobalValues::Mode1KilledEnemy, c.mode1Kills);
    // The text starts as "-", so finding it unchanged shows that no count was written, not even a
    // zero.
    EXPECT_EQ(find("Registry/Killed")->getComponent<Text>()->text, c.mode1Kills ? "1" : "-");
    EXPECT_EQ(GameControllerMode2::instance->killedEnemie, c.mode2Kills);
    EXPECT_EQ(find("Registry/Killed2")->getComponent<Text>()->text, c.mode2Kills ? "1" : "-");
  }
}

// Three mode-2 kills in a row with the target-kill switch as given; the ads layer's
// static interstitial requests as the probe network saw them.
class TargetKillTest : public AttackTest {
 protected:
  StaticAdProbe* killThree(bool switchOn) {
    GlobalValues::ModeSelection(0);
    GlobalValues::Tutorial(1);
    AnalyticsManager::FirebaseInitialized = true;
    // Each has exactly the 30 that one punch takes, so three punches make three kills.
    loadEnemies({{"First", 30}, {"Second", 30}, {"Third", 30}});
    // Set after loading, because the Instance used here comes with the level.
    MyRemoteConfigController::Instance->targetKillValue = switchOn;
    // The probe sits on the ads manager's own object and is added to its provider list, so
    // requests reach it through the manager as they would a real network.
    auto* ads = AdsManager::Instance->object().addComponent<StaticAdProbe>();
    AdsManager::Instance->_adsProviders.emplace_back(ads);
    punch("First");
    EXPECT_EQ(ads->shown, 0) << "not for the first kill";
    punch("Second");
    EXPECT_EQ(GameControllerMode2::instance->killedEnemie, 2);
    EXPECT_EQ(find("Registry/Killed2")->getComponent<Text>()->text, "2");
    // Noted now, since the third kill asks for another ad and would hide when the first was asked.
    shownAfterSecond_ = ads->shown;
    punch("Third");
    return ads;
  }
  int shownAfterSecond_ = 0;
};

TEST_F(TargetKillTest, WithTheSwitchOnTheAdIsAskedFromTheSecondKillAndItsCloseIsLogged) {
  StaticAdProbe* ads = killThree(true);
  EXPECT_EQ(shownAfterSecond_, 1);
  EXPECT_EQ(ads->shown, 2);
  ASSERT_TRUE(ads->onComplete);
  EXPECT_FALSE(ads->onSkipped) << "only the completion callback is given";
  EXPECT_FALSE(ads->onFailed);
  EXPECT_FALSE(log_.contains("Firebase Event Triggered : Target_Kill_Interstitial_Show"));
  // Plays the network's part and reports the ad closed. The event is logged at this point, not
  // when the ad was requested, as the check before it shows.
  ads->onComplete("closed");
  EXPECT_TRUE(log_.contains("Firebase Event Triggered : Target_Kill_Interstitial_Show"))
      << ::testing::PrintToString(log_.texts());
}

TEST_F(TargetKillTest, WithTheSwitchOffNoAdIsAsked) {
  StaticAdProbe* ads = killThree(false);
  EXPECT_EQ(ads->shown, 0);
  // The kills are still counted; the switch affects just the ad.
  EXPECT_EQ(GameControllerMode2::instance->killedEnemie, 3);
}

TEST_F(AttackTest, ThrowingTheLevelsEnemyTakes20AndKillsItAtZeroOtherObjectsAreOnlyThrown) {
  struct Case {
    const char* what;
    int health;
    bool registered;
    float after;
    bool dies;
  };
  // A throw takes 20: 50 becomes 30, and 15 stops at 0 and dies. The third enemy is thrown too but
  // keeps its 15, because the registry does not point at it.
  for (const Case& c : {Case{"the level's enemy", 50, true, 30, false}, Case{"the level's enemy, weak", 15, true, 0, true},
                        Case{"another enemy", 15, false, 15, false}}) {
    SCOPED_TRACE(c.what);
    GlobalValues::ModeSelection(1);
    GlobalValues::Tutorial(1);
    loadEnemies({{"Held", c.health}});
    frame();  // the enemy registers itself before its first frame
    // Must follow the frame above, or the enemy's own registration would replace the null of the
    // third case.
    registry_->ref_AIController = c.registered ? &ai("Held") : nullptr;
    // With the button flag set, touching the hand grabs the enemy instead of punching it. The
    // joint shows that it is held, and LeftButtonPressed then throws it.
    player_->leftbuttonpressed = true;
    touch("Held", left());
    ASSERT_TRUE(left().hasJoint);
    player_->LeftButtonPressed();
    EXPECT_EQ(health("Held"), c.after);
    EXPECT_EQ(state("Held") == "dying", c.dies);
    EXPECT_EQ(GlobalValues::Mode1KilledEnemy, 0) << "a throw counts no kill";
  }
}

TEST_F(AttackTest, AHeldEnemyHasItsAIOffAndIsLightAndGetsBothBackWhenLetGo) {
  loadEnemies({{"Brute", 100}});
  AIController& brain = ai("Brute");
  Object& o = brain.object();
  RigidBody& body = *o.getComponent<RigidBody>();
  Animator& anim = *brain.enemyanimator;
  // Switched on beforehand, so that finding it off later proves that the grab cleared it.
  anim.setBool("attack", true);
  player_->leftbuttonpressed = true;
  touch("Brute", left());
  ASSERT_TRUE(left().hasJoint);
  // The joint is there already; the enemy's reaction is checked a frame later.
  frame();
  EXPECT_TRUE(brain.isGrabbed);
  EXPECT_FALSE(brain.enabled());
  EXPECT_FALSE(o.getComponent<AIHandler>()->enabled());
  EXPECT_FALSE(o.getComponent<NavMeshAgent>()->enabled());
  EXPECT_EQ(body.mass, 1.0f);
  EXPECT_EQ(body.constraints, BodyConstraints::None);
  EXPECT_FALSE(anim.getBool("attack"));
  EXPECT_TRUE(anim.getBool("playerdetected"));

  // Dropping the flag lets go without a throw. After two frames the joint is gone and the AI
  // components are on again, with the mass back from 1 to 3 and the rotation frozen as in the
  // level data.
  player_->leftbuttonpressed = false;
  frame();
  frame();
  EXPECT_FALSE(left().hasJoint);
  EXPECT_FALSE(brain.isGrabbed);
  EXPECT_TRUE(brain.enabled());
  EXPECT_TRUE(o.getComponent<AIHandler>()->enabled());
  EXPECT_TRUE(o.getComponent<NavMeshAgent>()->enabled());
  EXPECT_EQ(body.mass, 3.0f);
  EXPECT_EQ(body.constraints, BodyConstraints::FreezeRotation);
}

}  // namespace
}  // namespace rr
