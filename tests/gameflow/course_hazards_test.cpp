// Each course hazard on its own small scene: the door of three numbered blocks, the crane
// worked by hand, the breakable prop, the sliding door a ball opens, the end zone's fade
// and load, the enemy replacements, the detaching zone, the falling sound, the turning
// prop and the ad panel.
#include <gtest/gtest.h>

#include "course_test_support.h"
#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/random.h"
#include "gameflow/ai_controller.h"
#include "gameflow/block_trigger.h"
#include "gameflow/breakable_object.h"
#include "gameflow/end_trigger.h"
#include "gameflow/end_zone.h"
#include "gameflow/falling_sound_trigger.h"
#include "gameflow/game_controller.h"
#include "gameflow/open_door.h"
#include "physics/rigid_body.h"
#include "player/hand_controller.h"
#include "player/player_controller.h"
#include "tween/path_follower.h"
#include "ui/image.h"

namespace rr::testing {
namespace {

// A mover without gravity that the tests put where they want it; `extra` adds fields to
// the object ("tag", "layer").
std::string mover(const std::string& name, const std::string& extra, const std::string& components = "") {
  // The text in `extra` stands between two commas, so it must hold at least one field: an empty
  // string would break the JSON. `components` has to bring its own leading comma. At z = -50 a
  // mover is clear of the zones near the origin.
  return R"({"name": ")" + name + R"(", "position": [0, 0, -50], )" + extra + R"(, "components": [
    {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}})" +
         components + "]}";
}
// Builds a trigger box of side 1 at `at`, a JSON array given as text. Unlike in mover, `extra` may
// be empty here and must otherwise begin with a comma, as `components` must.
std::string trigger(const std::string& name, const std::string& at, const std::string& components,
                    const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "position": )" + at + extra + R"(, "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 1, 1]}})" + components + "]}";
}

class HazardTest : public CourseTest {
 protected:
  void place(const std::string& path, Vec3 at) {
    // The object is moved at one stroke, so it touches nothing on the way. The frame after it lets
    // the zones notice both what was left and what was entered.
    find(path).transform().setPosition(at);
    frame();
  }
  void place(const std::string& path, const std::string& onto) { place(path, find(onto).transform().position()); }
  // Waits until the smoothed fire axes have left 0 (or come back to it).
  void hold(const char* axis, float value) {
    game.input().setAxis(axis, value);
    // The smoothed axis takes several frames to follow the raw one. The two comparisons match once
    // the axis is nonzero for a held input, or exactly 0 for a released one; after 2 seconds the
    // wait gives up. A failure leaves only this helper, not the test that called it.
    ASSERT_TRUE(runUntil([&] { return (Input::current().getAxis(axis) != 0) == (value != 0); }, 2));
  }
};

TEST_F(HazardTest, TheDoorOpensOnlyWithEachPlatesOwnBlockAndClosesWhenOneIsTaken) {
  std::string plates, blocks;
  // Plate n stands at x = 3n and wants block n, giving plates at 3, 6 and 9. With boxes of side 1
  // a block touches one plate at a time. Each piece starts with a comma because the door comes
  // before it in the list.
  for (int n = 1; n <= 3; ++n) {
    const std::string s = std::to_string(n);
    plates += "," + trigger("Plate" + s, "[" + std::to_string(n * 3) + ", 0, 0]",
                            R"(, {"type": "BlockTrigger", "id": "plate)" + s + R"(", "fields": {"triggerNumber": )" + s + "}}");
    blocks += "," + mover("Block" + s, R"("tag": "CanBeGrabbed")",
                          R"(, {"type": "blockType", "fields": {"blockNumber": )" + s + "}}");
  }
  open("Door", R"({"objects": [
    {"name": "Door", "components": [
       {"type": "Animator", "id": "doorAnimator", "fields": {"controller": "animation/course/Door.controller.json"}},
       {"type": "AudioSource", "id": "doorSound", "fields": {"clip": "audio/sounds/click.json"}},
       {"type": "OpenDoor", "fields": {"trigger1": {"ref": "plate1"}, "trigger2": {"ref": "plate2"},
          "trigger3": {"ref": "plate3"}, "door": {"ref": "doorAnimator"}, "audioSource": {"ref": "doorSound"}}}],
     "children": [{"name": "Leaf", "position": [0, 1.5, 0]}]})" + plates + blocks + "]}");
  auto& door = get<OpenDoor>("Door");
  auto& animator = get<Animator>("Door");
  auto& plate1 = get<BlockTrigger>("Plate1");
  auto leafY = [&] { return find("Door/Leaf").transform().localPosition().y; };

  // The wrong block comes first and stays on the plate when the right one arrives, so plate 1 has
  // to tell them apart by number and not just notice that something lies on it.
  place("Block3", "Plate1");
  place("Block1", "Plate1");
  place("Block2", "Plate2");
  EXPECT_TRUE(plate1.block1);
  EXPECT_FALSE(plate1.block3) << "plate 1 accepts only block 1";
  EXPECT_TRUE(get<BlockTrigger>("Plate2").block2);
  // Two plates of three are satisfied here, and the door is given time to react to that wrongly
  // before it is checked.
  run(0.2);
  EXPECT_FALSE(door.opened);
  EXPECT_FLOAT_EQ(leafY(), 1.5f);

  // Block 3 leaves plate 1 and reaches plate 3 in the same step. Its leaving must not clear what
  // block 1 has set on plate 1, or the door would stay shut.
  place("Block3", "Plate3");
  // One more frame gives the door the chance to read the flag the plate has just set, whichever of
  // the two runs first in a frame.
  frame();
  EXPECT_TRUE(door.opened);
  // The sign of DoorSpeed gives the direction: 1 plays the opening forwards and lifts the leaf
  // from 1.5 to 4.4, -1 plays it back to 1.5.
  EXPECT_FLOAT_EQ(animator.getFloat("DoorSpeed"), 1);
  EXPECT_EQ(animator.getCurrentStateName(0), "Open");
  EXPECT_TRUE(get<AudioSource>("Door").isPlaying());
  run(2);
  EXPECT_NEAR(leafY(), 4.4f, 1e-3f);

  // Blocks 1 and 3 stay where they are, so a single empty plate must be enough to close the door.
  place("Block2", Vec3{0, 0, -40});
  frame();
  EXPECT_FALSE(get<BlockTrigger>("Plate2").block2);
  EXPECT_FALSE(door.opened);
  EXPECT_FLOAT_EQ(animator.getFloat("DoorSpeed"), -1);
  run(2);
  EXPECT_NEAR(leafY(), 1.5f, 1e-3f) << "the opening played backwards";
}

TEST_F(HazardTest, TheCraneMovesOnlyForAHandWhileAFireInputIsHeld) {
  // Two buttons share one crane. The second has isReverseButton set and no audio source of its
  // own, so it also has to work without a sound.
  open("Crane", R"({"objects": [
    {"name": "Crane", "components": [
       {"type": "Animator", "id": "crane", "fields": {"controller": "animation/course/Crane.controller.json"}},
       {"type": "AudioSource", "id": "craneSound", "fields": {"clip": "audio/sounds/click.json"}}],
     "children": [{"name": "Container"}]},)" +
       trigger("Button", "[0, 0, 0]",
               R"(, {"type": "CraneButton", "fields": {"blueContainer": {"ref": "crane"}, "audioSource": {"ref": "craneSound"}}})") +
       "," +
       trigger("Back", "[5, 0, 0]",
               R"(, {"type": "CraneButton", "fields": {"blueContainer": {"ref": "crane"}, "isReverseButton": true}})") +
       "," + mover("HandL", R"("layer": "RagdollHands")") + "," + mover("Knee", R"("layer": "Player")") + "]}");
  auto& crane = get<Animator>("Crane");
  auto container = [&] { return find("Crane/Container").transform().localPosition(); };

  place("HandL", "Button");
  EXPECT_EQ(crane.getCurrentStateName(0), "Parked") << "no fire input held";
  // The hand is taken away before the input is held, so that the next check has the knee alone on
  // the button.
  place("HandL", Vec3{0, 0, -50});
  // From here on the input is held, so what still keeps the crane parked with the knee on the
  // button is its layer.
  hold("Fire1", 1);
  place("Knee", "Button");
  EXPECT_EQ(crane.getCurrentStateName(0), "Parked") << "only a hand works it";
  place("HandL", "Button");
  EXPECT_EQ(crane.getCurrentStateName(0), "MoveCrane");
  EXPECT_TRUE(get<AudioSource>("Crane").isPlaying());
  // The move is complete within 3.4 s, so the container can be compared with its end height and
  // not with a point on the way.
  run(3.4);
  EXPECT_NEAR(container().y, 4, 1e-3f) << "hoisted";

  // Fire1 is let go fully before Fire2 is held, so the second move shows that the other fire input
  // works the crane on its own.
  hold("Fire1", 0);
  hold("Fire2", 1);
  place("HandL", "Back");
  EXPECT_EQ(crane.getCurrentStateName(0), "MoveCrane2");
  run(3.4);
  EXPECT_NEAR(container().y, 0, 1e-3f) << "let down again";
}

// The crate's front face is at z = -0.5 and the movers wait at z = -5, so nothing touches it at
// first. No spawnChance is given, so the first test using this scene relies on the component's own
// default.
const char* kBreakable = R"({"objects": [
  {"name": "Crate", "position": [0, 0.5, 0], "components": [
     {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
     {"type": "BreakableObject", "fields": {"destroyedGO": "prefabs/CrateBroken.json",
        "spawnItem": "prefabs/Gem.json", "destroyOnHit": true}}]},
  {"name": "HandR", "layer": "RagdollHands", "position": [0, 0.5, -5], "components": [
     {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]},
  {"name": "HandL", "layer": "RagdollHands", "position": [3, 0.5, -5], "components": [
     {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]},
  {"name": "Prop", "layer": "Default", "position": [6, 0.5, -5], "components": [
     {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "SphereCollider", "fields": {"radius": 0.2}}]}
]})";

TEST_F(HazardTest, TheCrateBreaksAShortWhileAfterTheRightHandHitsIt) {
  open("Breakable", kBreakable);
  Scene& scene = *game.engine().scenes().activeScene();
  // The hand is looked up before the prop takes over its name. Afterwards a search for HandR could
  // return either of the two.
  Object& hand = find("HandR");
  Object& lookAlike = find("Prop");
  lookAlike.setName("HandR");  // the right hand's name on another layer
  // With radius 0.2 a centre at z = -0.6 reaches to -0.4, which is 0.1 inside the crate's face, so
  // the left hand does touch it and is refused for what it is.
  place("HandL", Vec3{0, 0.5f, -0.6f});
  lookAlike.transform().setPosition({0.2f, 0.5f, -0.6f});
  // Half a second is longer than the 0.3 s delay, so a break set off by either of them would have
  // shown by now.
  run(0.5);
  EXPECT_TRUE(find("Crate").activeSelf());
  EXPECT_EQ(scene.find("CrateBroken(Clone)"), nullptr) << "neither the left hand nor a look-alike breaks it";

  hand.transform().setPosition({-0.2f, 0.5f, -0.65f});
  frame();
  // The frame above makes the contact. After it, 0.26 s is still short of the 0.3 s delay, and the
  // further 0.04 s below completes it.
  run(0.26);
  EXPECT_EQ(scene.find("CrateBroken(Clone)"), nullptr) << "not before 0.3 s";
  run(0.04);
  // The scene's own find is used because it gives a null pointer when nothing matches, which the
  // checks before the break depend on.
  Object* broken = scene.find("CrateBroken(Clone)");
  ASSERT_NE(broken, nullptr);
  EXPECT_LT(distance(broken->transform().position(), Vec3{0, 0.5f, 0}), 1e-4f);
  Object* gem = scene.find("Gem(Clone)");
  ASSERT_NE(gem, nullptr) << "a chance of 100 always spawns";
  EXPECT_GT(gem->getComponent<RigidBody>()->velocity().y, 7) << "it pops straight up";
  // Destroying an object takes effect later than the call, so one more frame runs before the crate
  // is expected to be gone.
  frame();
  EXPECT_EQ(scene.find("Crate"), nullptr) << "destroyed on the hit";
}

TEST_F(HazardTest, TheItemSpawnsWhenTheDrawIsBelowTheChance) {
  open("Breakable", kBreakable);
  auto& crate = get<BreakableObject>("Crate");
  // The crate has to survive a hundred hits in each round, and with the broken prefab cleared the
  // gems are all that a hit leaves behind.
  crate.destroyOnHit = false;
  crate.destroyedGO = AssetRef<Prefab>();
  Scene& scene = *game.engine().scenes().activeScene();
  for (float chance : {0.0f, 50.0f, 100.0f}) {
    SCOPED_TRACE("chance " + std::to_string(chance));
    crate.spawnChance = chance;
    // Both generators start from the same seed, so `same` repeats the draws that the crate will
    // get. This holds as long as CustomHit makes one draw from 0 to 100 a time and nothing else
    // draws in between.
    game.engine().random().reseed(7);
    Random same(7);
    int expected = 0;
    for (int i = 0; i < 100; ++i) {
      // The comparison is strict: with a chance of 50 a draw of 49 spawns and a draw of 50 does
      // not. A chance of 0 therefore beats no draw, and 100 beats them all because the upper end
      // is not drawn.
      if (chance > static_cast<float>(same.range(0, 100))) ++expected;
      crate.CustomHit();
    }
    int spawned = 0;
    for (Object* root : scene.roots())
      if (root->name() == "Gem(Clone)" && !root->destroyPending()) {
        // A destroyed gem can stay among the roots until a later frame, hence the test for a
        // pending destroy. For the same reason the gem can be destroyed while the list is being
        // walked.
        ++spawned;
        Object::destroy(root);
      }
    EXPECT_EQ(spawned, expected);
    // These fixed expectations guard against the two sides being wrong together: two equal counts
    // would agree even if no hit ever spawned a gem.
    if (chance == 0) { EXPECT_EQ(spawned, 0); }
    if (chance == 100) { EXPECT_EQ(spawned, 100); }
    if (chance == 50) { EXPECT_GT(spawned, 30); }
    frame();
  }
}

TEST_F(HazardTest, TheSlidingDoorOpensForABallOnly) {
  open("Dunk", R"({"objects": [
    {"name": "SlideDoor", "components": [
       {"type": "Animator", "id": "slide", "fields": {"controller": "animation/course/SlideDoor.controller.json"}}],
     "children": [{"name": "Panel", "position": [0, 1.5, 0]}]},)" +
       trigger("Hoop", "[0, 0, 0]", R"(, {"type": "DunkTrigger", "fields": {"slideDoor": {"ref": "slide"}}})") + "," +
       mover("Crate", R"("layer": "Default")") + "," + mover("Ball", R"("layer": "Ball")") + "]}");
  auto& slide = get<Animator>("SlideDoor");
  // The crate stays in the hoop, so when the ball arrives the door must react to the newcomer
  // although the zone is already occupied.
  place("Crate", "Hoop");
  EXPECT_EQ(slide.getCurrentStateName(0), "Closed");
  place("Ball", "Hoop");
  EXPECT_EQ(slide.getCurrentStateName(0), "slideOpen");
  // The slide is finished within 1.3 s, so the panel is compared with its end position.
  run(1.3);
  EXPECT_NEAR(find("SlideDoor/Panel").transform().localPosition().x, 3.2f, 1e-3f);
}

TEST_F(HazardTest, TheEndZoneFadesOnlyAfterTheEndAndLoadsTheStartSceneOnce) {
  // First is at index 0 of the build list, which makes it the start scene that the end zone goes
  // to. It has to be registered before the fade completes, since the load looks for it then.
  game.engine().scenes().setBuildList({"First", "EndZone"});
  add("First", R"({"objects": [{"name": "FirstThing"}]})");
  open("EndZone", R"({"objects": [
    {"name": "Fader", "components": [{"type": "Image", "id": "fader", "fields": {"color": [0, 0, 0, 0]}}]},)" +
       trigger("End", "[10, 0, 0]", R"(, {"type": "EndTrigger", "id": "end"})") + "," +
       trigger("Zone", "[0, 0, 0]",
               R"(, {"type": "EndZone", "fields": {"endTrigger": {"ref": "end"}, "fader": {"ref": "fader"}, "fadeSpeed": 0.5}})") +
       "," + mover("Body", R"("layer": "Player")") + "," + mover("Prop", R"("layer": "Default")") + "]}");
  auto& zone = get<EndZone>("Zone");
  auto& fader = get<Image>("Fader");
  place("Prop", "End");
  EXPECT_FALSE(get<EndTrigger>("End").reachedTheEnd) << "only the player's layer";
  // The zone is entered before the end has been reached. That sets startFade, but the fade also
  // waits for the end trigger, so the alpha stays at 0.
  place("Body", "Zone");
  EXPECT_TRUE(zone.startFade);
  run(0.2);
  EXPECT_EQ(fader.color.a, 0) << "the end has not been reached";
  // To get to the end at x = 10 the body leaves the zone, so startFade has to stay set after
  // leaving, or the fade would not begin here.
  place("Body", "End");
  EXPECT_TRUE(get<EndTrigger>("End").reachedTheEnd);
  // Half the way each frame: 0.5 in the frame it got there, 0.75, 0.875, 0.9375, then
  // 0.96875 > 0.95 loads.
  EXPECT_FLOAT_EQ(fader.color.a, 0.5f);
  // Each value halves what is missing to 1: from 0.5 the missing half gives 0.75, and so on up to
  // 0.9375, which is still not above 0.95.
  for (float alpha : {0.75f, 0.875f, 0.9375f}) {
    frame();
    EXPECT_FLOAT_EQ(fader.color.a, alpha);
    EXPECT_FALSE(zone.initiatedLoad);
  }
  Ref<EndZone> zoneRef(&zone);  // the load at the end of this frame takes the zone with its scene
  frame();
  // The reference object notices that its target is gone and turns false. The plain references
  // `zone` and `fader` must not be used from here on, because their scene has been replaced.
  EXPECT_FALSE(zoneRef) << "the zone's scene was replaced";
  EXPECT_EQ(game.engine().scenes().activeSceneName(), "First");
}

TEST_F(HazardTest, LeavingTheAreaSwapsTheWaitingEnemiesExceptThoseThatLeftFirst) {
  // The area reaches 3 units from its centre in each direction. Enemy1 stands at the origin
  // without a body, so it counts as still waiting, while Enemy2 can be moved in and out.
  open("Area", R"({"objects": [
    {"name": "Area", "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [6, 6, 6]}},
       {"type": "PlayerTriggerHandler", "fields": {"enemy1": {"ref": "e1"}, "enemy2": {"ref": "e2"},
          "newEnemy1": {"ref": "n1"}, "newEnemy2": {"ref": "n2"}}}]},
    {"id": "e1", "name": "Enemy1", "components": [{"type": "AIController"}]},
    {"id": "n1", "name": "New1", "active": false},
    {"id": "n2", "name": "New2", "active": false},)" +
       mover("Enemy2", R"("tag": "CanBeGrabbed", "id": "e2")", R"(, {"type": "AIController"})") + "," +
       mover("Body", R"("tag": "Player")") + "]}");
  // Enemy2 goes in and out before the player does. Leaving marks it as dead, and this mark is what
  // later exempts it from the swap.
  place("Enemy2", Vec3{0, 0, 0});
  place("Enemy2", Vec3{0, 0, -50});
  EXPECT_TRUE(get<AIController>("Enemy2").isDie) << "it left the area";
  place("Body", Vec3{0, 0, 0});
  // The swap is checked after the player has left again, so that both the entry and the exit have
  // been handled.
  place("Body", Vec3{0, 0, -50});
  EXPECT_FALSE(find("Enemy1").activeSelf());
  EXPECT_TRUE(find("New1").activeSelf());
  EXPECT_TRUE(find("Enemy2").activeSelf()) << "an enemy counted as dead is not replaced";
  EXPECT_FALSE(find("New2").activeSelf());
}

TEST_F(HazardTest, TheZoneLetsTheHeldGrabbableGoWhileAnArmIsOn) {
  // The player and both hands are disabled so that their own updates do not change the state set
  // below. Their fields can still be read and written by the zone.
  open("Detach", R"({"objects": [
    {"name": "Registry", "components": [{"type": "GameController"}]},
    {"name": "Player", "components": [{"type": "PlayerController", "enabled": false, "fields": {
       "HandControllerLeft": {"ref": "left"}, "HandControllerRight": {"ref": "right"}}}]},
    {"name": "Left", "components": [{"type": "HandController", "id": "left", "enabled": false}]},
    {"name": "Right", "components": [{"type": "HandController", "id": "right", "enabled": false}]},)" +
       trigger("Zone", "[0, 0, 0]", R"(, {"type": "TriggerDetection"})") + "," +
       mover("Crate", R"("tag": "CanBeGrabbed")", R"(, {"type": "PathFollower", "fields": {"points": [[0, 0, -50], [0, 0, -60]]}})") +
       "]}");
  auto& player = get<PlayerController>("Player");
  // The scene text does not link the registry to the player, so the test does it before the crate
  // enters the zone.
  GameController::instance->ref_PlayerController = &player;
  auto& left = get<HandController>("Left");
  auto& right = get<HandController>("Right");
  RigidBody* crate = find("Crate").getComponent<RigidBody>();
  // The hold is made up by hand: the flag and the grabbed body are set, with no real joint behind
  // them. The left side alone holds something, so the right one shows whether the release spills
  // over.
  left.hasJoint = true;
  left.GrabbedObject = crate;
  auto& path = get<PathFollower>("Crate");
  // The path must be running beforehand, or finding it stopped at the end would prove nothing.
  ASSERT_TRUE(path.isPlaying());

  place("Crate", "Zone");
  EXPECT_TRUE(left.GrabbedObject) << "no arm is on";
  // The crate leaves the zone so that the second visit is a new entry, this time with the arm flag
  // set.
  place("Crate", Vec3{0, 0, -50});
  player.leftbuttonpressed = true;
  place("Crate", "Zone");
  EXPECT_FALSE(left.GrabbedObject);
  EXPECT_TRUE(left.hasJoint) << "the joint itself stays";
  EXPECT_FALSE(path.isPlaying());
  EXPECT_FALSE(right.hasJoint);
}

TEST_F(HazardTest, TheFallingSoundSoundsWhileAFallerIsInTheZone) {
  // The source starts disabled with playOnEnable set, so switching it on starts the sound. The
  // list holds a single clip, so the one chosen is known.
  open("Falling", R"({"objects": [)" +
       trigger("Zone", "[0, 0, 0]",
               R"(, {"type": "AudioSource", "enabled": false, "fields": {"playOnEnable": true}},
                  {"type": "FallingSoundTrigger", "fields": {"fallingClips": ["audio/sounds/falling.json"]}})") +
       "," + mover("Body", R"("tag": "Player")") + "," + mover("Rock", R"("tag": "Untagged")") + "]}");
  auto& source = get<AudioSource>("Zone");
  // The rock stays in the zone for the rest of the test. The sound has to stop when the body
  // leaves, although something is still inside.
  place("Rock", "Zone");
  EXPECT_FALSE(source.enabled());
  place("Body", "Zone");
  EXPECT_TRUE(source.enabled());
  EXPECT_EQ(source.clip.path(), "audio/sounds/falling.json");
  EXPECT_TRUE(source.isPlaying());
  place("Body", Vec3{0, 0, -50});
  EXPECT_FALSE(source.enabled());
  // Leaving also clears the clip, so the next fall begins without one and has to choose again.
  EXPECT_TRUE(source.clip.empty());
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(HazardTest, TheTurningPropTurnsAboutItsOwnUpAxis) {
  // The fan is tilted by 30 degrees so that its own up axis differs from the world's. Turning
  // about the world axis would swing its up direction away and fail the first check.
  open("Turn", R"({"objects": [{"name": "Fan", "rotation": {"euler": [30, 0, 0]}, "components": [{"type": "rotate"}]}]})");
  Transform& fan = find("Fan").transform();
  const Vec3 up = fan.up();
  const Vec3 forward = fan.forward();
  run(1);
  EXPECT_LT(angleBetween(fan.up(), up), 0.01f);
  // The prop turns 20 degrees in one second. The wide tolerance allows for the whole number of
  // frames the second is made of.
  EXPECT_NEAR(angleBetween(fan.forward(), forward), 20, 0.5f);
}

TEST_F(HazardTest, TheAdPanelShowsWhenAnInterstitialIsReady) {
  // The holder starts inactive so that the test chooses the moment at which its component is
  // switched on.
  const std::string scene = R"({"objects": [
    {"name": "Holder", "active": false, "components": [{"type": "enable", "fields": {"adspanel": {"ref": "panel"}}}]},
    {"id": "panel", "name": "AdPanel", "active": false}]})";
  open("Plain", scene);
  find("Holder").setActive(true);
  EXPECT_FALSE(find("AdPanel").activeSelf()) << "no ads manager";
  startServices();
  // The scene is opened again so that the holder and the panel start out inactive once more, now
  // with the ads manager present.
  open("Plain", scene);
  find("Holder").setActive(true);
  EXPECT_TRUE(find("AdPanel").activeSelf());
}

}  // namespace
}  // namespace rr::testing
