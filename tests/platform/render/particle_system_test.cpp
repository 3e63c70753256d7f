/*
 * Runs particle systems through an engine in frames of 0.02 s and checks how many particles live,
 * where they fly and when they vanish. Each test makes the engine first, then sets the fields of a
 * new component before the first frame, so that its first burst already uses them. Counts are
 * checked against bounds where lifetimes are random.
 */
#include "render/particle_system.h"

#include <gtest/gtest.h>

#include "core/engine.h"

namespace rr {
namespace {

ParticleSystem* makeSystem(const char* name) {
  auto* p = Object::create(name)->addComponent<ParticleSystem>();
  return p;
}

TEST(ParticleSystem, BurstsEachCycleEmitsAtItsRateAndForgetsTheOld) {
  Engine engine;
  ParticleSystem* p = makeSystem("Fountain");
  p->rate = 50;
  p->burst = 10;
  p->duration = 1;
  p->lifetime = 0.4f;  // each lives 0.3 to 0.5 s
  ASSERT_TRUE(p->isPlaying()) << "plays when enabled";
  engine.frame(0.02);
  // 50 a second for 0.02 s is one particle, on top of the burst of 10.
  EXPECT_EQ(p->particles().size(), 11u) << "the burst and one frame's worth";
  engine.run(0.98, 0.02);
  // Only the last half second's emission can be alive.
  EXPECT_LE(p->particles().size(), 27u);
  // At 50 a second, lifetimes of 0.3 to 0.5 s leave about 15 to 25 alive after the first second.
  // The bounds add a little room for frame edges; the first burst has died by then.
  EXPECT_GE(p->particles().size(), 14u);
  const size_t before = p->particles().size();
  engine.frame(0.02);  // a new cycle: a new burst
  // The 2 allows for particles that die in the same frame as the new burst of 10.
  EXPECT_GE(p->particles().size() + 2, before + 10);
  p->Stop();
  // Longer than the longest lifetime of 0.5 s, so even a particle from the last frame has run out.
  engine.run(0.6, 0.02);
  EXPECT_TRUE(p->particles().empty()) << "stopped systems run out";
}

TEST(ParticleSystem, ParticlesFlyOutInTheConeFallAndShrink) {
  Engine engine;
  ParticleSystem* p = makeSystem("Burst");
  p->object().transform().setPosition({0, 5, 0});
  p->object().transform().setRotation(Quat::euler(0, 0, -90));  // its up points along +x
  p->rate = 0;
  p->burst = 200;
  p->maxParticles = 50;
  p->spreadAngle = 10;
  p->gravity = 1;
  p->speed = 5;
  p->lifetime = 10;
  p->size = 0.2f;
  p->endSize = 0;
  p->loop = false;
  engine.frame(0.02);
  ASSERT_EQ(p->particles().size(), 50u) << "never more than the cap";
  for (const auto& q : p->particles()) EXPECT_LT(angleBetween(q.velocity, {1, 0, 0}), 10.5f);
  engine.run(1, 0.02);
  for (const auto& q : p->particles()) {
    EXPECT_LT(q.position.y, 5 - 4) << "a second of gravity";
    EXPECT_GT(q.position.x, 2);
    EXPECT_LT(p->sizeOf(q), 0.2f);
  }
  EXPECT_FALSE(p->isPlaying()) << "one cycle only";
}

TEST(ParticleSystem, SameSeedSameParticlesAndTheGamesDrawsAreLeftAlone) {
  Engine engine;
  const float gameDraw = [] {
    Random r(1);
    return r.value();
  }();
  ParticleSystem* a = makeSystem("A");
  ParticleSystem* b = makeSystem("B");
  for (ParticleSystem* p : {a, b}) {
    p->burst = 30;
    p->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    p->spreadAngle = 180;
  }
  engine.run(0.5, 0.02);
  // Neither system is given a seed, so equal particles show that both start from the same one.
  // Positions and colours are compared exactly.
  ASSERT_EQ(a->particles().size(), b->particles().size());
  for (size_t i = 0; i < a->particles().size(); ++i) {
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_EQ(a->particles()[i].color, b->particles()[i].color);
  }
  engine.random().reseed(1);
  EXPECT_EQ(engine.random().value(), gameDraw);
  a->object().setActive(false);
  EXPECT_TRUE(a->particles().empty()) << "switched off, it clears";
  EXPECT_EQ(ParticleSystem::live(), std::vector<ParticleSystem*>{b});
}

}  // namespace
}  // namespace rr
