/*
 * Checks when a crate's impact makes a sound, which clip it takes and how loud it is. Most tests
 * leave physics out: hit() builds a Contact by hand and passes it to onContactEnter, and the
 * outcome is read from the source, from chosenClip or from rendered samples. The last test lets a
 * PhysicsWorld raise the contacts, so the choice by layer is also checked with real landings.
 */
#include "gameflow/impact_sfx.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../platform/audio/audio_test_support.h"
#include "physics/box_collider.h"
#include "physics/contact.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"
#include "scene/layers.h"

namespace rr {
namespace {

// Members are initialised in the order they are declared, so world must stay first: the objects
// and components below it are created while it already exists.
struct ImpactTest : ::testing::Test {
  AudioWorld world;
  Object* crate = Object::create("Crate");
  AudioSource* source = crate->addComponent<AudioSource>();
  ImpactSFX* impact = crate->addComponent<ImpactSFX>();
  Object* floor = Object::create("Floor");
  Object* player = Object::create("Player");

  void SetUp() override {
    impact->audioSource = source;
    impact->clips = {AssetRef<AudioClip>("audio/sounds/impact_1.json"), AssetRef<AudioClip>("audio/sounds/impact_2.json"),
                     AssetRef<AudioClip>("audio/sounds/impact_3.json")};
    floor->setLayer(Layers::nameToLayer("World"));
    // A negative layer would make every test here about the wrong thing, so setup stops at once.
    ASSERT_GE(floor->layer(), 0);
  }
  // What the physics layer hands over when the crate meets `other`.
  void hit(Object* other, float speed = 3) {
    Contact c;
    c.otherObject = other;
    c.relativeVelocity = {0, -speed, 0};
    c.points.push_back({{0, 0, 0}, {0, 1, 0}, -0.01f});
    impact->onContactEnter(c);
  }
};

TEST_F(ImpactTest, HitOnTheWorldPlaysOneOfTheClipsAsTheSourcesClip) {
  hit(floor);
  ASSERT_TRUE(source->isPlaying());
  ASSERT_FALSE(impact->chosenClip.empty());
  EXPECT_EQ(source->clip.path(), impact->chosenClip.path());
  EXPECT_EQ(impact->chosenClip.path().rfind("audio/sounds/impact_", 0), 0u);
  EXPECT_EQ(world.audio.voiceCount(*source), 1);
}

TEST_F(ImpactTest, SilentWhileTheLastImpactStillSounds) {
  hit(floor);
  const std::string first = impact->chosenClip.path();
  // Playback has to move on from zero, or a restart could not be told from a sound that simply
  // went on.
  world.run(0.06);
  const double into = source->time();
  for (int i = 0; i < 10; ++i) hit(floor);
  EXPECT_EQ(impact->chosenClip.path(), first);
  EXPECT_EQ(world.audio.voiceCount(*source), 1);
  EXPECT_DOUBLE_EQ(source->time(), into) << "not restarted";

  world.run(0.3);  // every impact clip is shorter than this
  ASSERT_FALSE(source->isPlaying());
  hit(floor);
  EXPECT_TRUE(source->isPlaying()) << "once it has ended, the next hit sounds again";
}

TEST_F(ImpactTest, LoudnessFollowsTheImpactSpeed) {
  // With a single clip, a difference between peaks can only come from the volume and not from the
  // draw.
  impact->clips = {impact->clips[0]};
  auto peak = [&](float speed) {
    // A hit is ignored while the source still plays, so each measurement has to silence the one
    // before it.
    source->stop();
    hit(floor, speed);
    // Two floats for each of the 4800 frames rendered.
    std::vector<float> block(2 * 4800);
    world.audio.render(block.data(), 4800);
    float p = 0;
    for (float s : block) p = std::max(p, std::fabs(s));
    return p;
  };
  // Volume grows in step with speed up to 6: a hit at 3 gives 3/6, half the peak. At 0.3 the
  // expected level is quietestVolume and not a share of the speed, and 20 gives the same peak as
  // 6.
  const float full = peak(6), half = peak(3), gentle = peak(0.3f), hard = peak(20);
  EXPECT_NEAR(half, full / 2, full * 0.01f);
  EXPECT_NEAR(gentle, full * impact->quietestVolume, full * 0.01f) << "the softest still sounds";
  EXPECT_FLOAT_EQ(hard, full) << "never past full volume";
}

TEST_F(ImpactTest, SilentOnEveryOtherLayer) {
  for (const char* layer : {"Default", "Player", "Ragdoll", "RagdollHands", "Ball"}) {
    player->setLayer(Layers::nameToLayer(layer));
    hit(player);
    EXPECT_FALSE(source->isPlaying()) << layer;
  }
  EXPECT_TRUE(impact->chosenClip.empty()) << "nothing drawn for a hit that makes no sound";
}

// The same decision with contacts raised by the physics world: a crate dropped on the
// level floor thuds, one dropped on a player body does not.
TEST(ImpactSFXPhysics, ACrateLandingOnTheWorldThudsAndOnAPlayerDoesNot) {
  AudioWorld world;
  PhysicsWorld physics(world.engine);
  auto ground = [](const char* name, float x, const char* layer) {
    Object* o = Object::create(name);
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. At 4 wide, the two grounds
    // cover x from -2 to 2 and from 8 to 12, and each crate can only meet its own.
    o->transform().setPosition({x, -0.5f, 0});
    o->addComponent<BoxCollider>()->size = {4, 1, 4};
    o->setLayer(Layers::nameToLayer(layer));
  };
  auto crate = [](const char* name, float x) {
    Object* o = Object::create(name);
    o->transform().setPosition({x, 1.5f, 0});
    o->addComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    o->addComponent<RigidBody>();
    auto* impact = o->addComponent<ImpactSFX>();
    impact->audioSource = o->addComponent<AudioSource>();
    impact->clips = {AssetRef<AudioClip>("audio/sounds/impact_1.json")};
    return impact;
  };
  ground("Floor", 0, "World");
  ground("Body", 10, "Player");
  ImpactSFX* onFloor = crate("FloorCrate", 0);
  ImpactSFX* onBody = crate("BodyCrate", 10);
  bool heard = false;
  // Up to 60 frames of 0.02, or 1.2 seconds, for the fall. The loop stops at the first sound
  // because a short clip could be over by the time a fixed wait ended.
  for (int i = 0; i < 60 && !heard; ++i) {
    world.engine.frame(0.02);
    heard = onFloor->audioSource->isPlaying();
  }
  EXPECT_TRUE(heard);
  EXPECT_EQ(onFloor->chosenClip.path(), "audio/sounds/impact_1.json");
  world.run(0.5);
  // The crate started at 1.5 and rests with its centre near 0.25, half its height. Without this
  // check, silence could just mean that it was still falling.
  EXPECT_LT(onBody->object().transform().position().y, 0.5f) << "it has landed";
  EXPECT_TRUE(onBody->chosenClip.empty());
}

}  // namespace
}  // namespace rr
