/*
 * Simulates particles on the CPU and keeps a shared list of the enabled systems for whoever wants
 * to go through the live ones. Play resets the clock and the random sequence; onFrame then ages
 * and moves the particles, drops the expired ones and works out how many new ones to emit. Stop
 * ends emission only, so particles already in the air live out their time, while disabling the
 * system removes them at once.
 */
#include "render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "core/object.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(ParticleShape, {{"Box", ParticleShape::Box}, {"Ball", ParticleShape::Ball}});

RR_REFLECT(ParticleSystem) {
  t.field("playOnEnable", &ParticleSystem::playOnEnable);
  t.field("loop", &ParticleSystem::loop);
  t.field("startDelay", &ParticleSystem::startDelay);
  t.field("duration", &ParticleSystem::duration);
  t.field("rate", &ParticleSystem::rate);
  t.field("burst", &ParticleSystem::burst);
  t.field("maxParticles", &ParticleSystem::maxParticles);
  t.field("lifetime", &ParticleSystem::lifetime);
  t.field("speed", &ParticleSystem::speed);
  t.field("direction", &ParticleSystem::direction);
  t.field("spreadAngle", &ParticleSystem::spreadAngle);
  t.field("emitRadius", &ParticleSystem::emitRadius);
  t.field("gravity", &ParticleSystem::gravity);
  t.field("drag", &ParticleSystem::drag);
  t.field("size", &ParticleSystem::size);
  t.field("endSize", &ParticleSystem::endSize);
  t.field("spin", &ParticleSystem::spin);
  t.field("shape", &ParticleSystem::shape);
  t.field("boxScale", &ParticleSystem::boxScale);
  t.field("colors", &ParticleSystem::colors);
  t.field("seed", &ParticleSystem::seed);
  t.operation("Play", &ParticleSystem::Play);
  t.operation("Stop", &ParticleSystem::Stop);
  t.operation("Clear", &ParticleSystem::Clear);
}

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegrees = 3.14159265f / 180;
}  // namespace

std::vector<Ref<ParticleSystem>>& ParticleSystem::registry() {
  static std::vector<Ref<ParticleSystem>> systems;
  return systems;
}

std::vector<ParticleSystem*> ParticleSystem::live() {
  std::vector<ParticleSystem*> out;
  for (const Ref<ParticleSystem>& ref : registry())
    if (ParticleSystem* p = ref.get(); p && p->isActiveAndEnabled()) out.push_back(p);
  return out;
}

void ParticleSystem::onEnabled() {
  auto& list = registry();
  // Dropping its own handle before appending keeps the system in the list once, at the end.
  std::erase_if(list, [this](const Ref<ParticleSystem>& r) { return r.empty() || r.is(this); });
  list.push_back(this);
  if (playOnEnable) Play();
}

void ParticleSystem::onDisabled() {
  std::erase_if(registry(), [this](const Ref<ParticleSystem>& r) { return r.empty() || r.is(this); });
  playing_ = false;
  particles_.clear();
}

// Reseeding makes a replay draw the same random sequence again. The cycle of -1 differs from the
// first computed cycle, 0, which is what sets off the opening burst. Particles still alive are
// kept.
void ParticleSystem::Play() {
  random_.reseed(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
  playing_ = true;
  clock_ = 0;
  owed_ = 0;
  cycle_ = -1;
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }

float ParticleSystem::sizeOf(const Particle& p) const {
  // A particle without a positive life counts as finished and gets the end size, which also avoids
  // dividing by zero.
  const float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
  return size + (endSize - size) * t;
}

// Emits up to `count` particles and stops early at maxParticles. All draws come from one random
// sequence, so adding, removing or reordering them changes how an existing seed looks.
void ParticleSystem::emit(int count) {
  const Transform& t = transform();
  Vec3 axis = t.rotation() * direction;
  axis = axis.length() > 1e-6f ? axis.normalized() : Vec3::up();
  const Quat toAxis = Quat::fromTo(Vec3::up(), axis);
  // A spread of 0 gives a cosine of 1, so particles all follow the axis; 180 gives -1, which
  // covers the whole sphere.
  const float cosMax = std::cos(std::clamp(spreadAngle, 0.0f, 180.0f) * kDegrees);
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // Uniform over the cap of the cone round +y, then turned onto the axis.
    const float cosTheta = 1 - random_.value() * (1 - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = random_.range(0.0f, 360.0f) * kDegrees;
    const Vec3 dir = toAxis * Vec3{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
    Particle p;
    p.position = t.position() + random_.insideUnitSphere() * emitRadius;
    p.velocity = dir * (speed * random_.range(0.6f, 1.4f));
    p.rotation = Quat::euler(random_.range(0.0f, 360.0f), random_.range(0.0f, 360.0f), random_.range(0.0f, 360.0f));
    p.spinAxis = random_.insideUnitSphere().normalized();
    // A length under one half means normalising gave no unit vector, and a rotation needs a usable
    // axis.
    if (p.spinAxis.length() < 0.5f) p.spinAxis = Vec3::up();
    p.life = lifetime * random_.range(0.75f, 1.25f);
    p.color = colors.empty() ? Color{} : colors[static_cast<size_t>(random_.range(0, static_cast<int>(colors.size())))];
    particles_.push_back(p);
  }
}

void ParticleSystem::onFrame() {
  const float dt = Time::deltaTime();
  if (dt <= 0) return;
  // Age and move what is alive first, so new particles start where they are born.
  const float keep = drag > 0 ? std::exp(-drag * dt) : 1;
  // The exponential drag factor does not depend on how time is sliced: two steps of 0.01 s slow a
  // particle as much as one of 0.02 s.
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * keep + Vec3{0, -kGravity * gravity * dt, 0};
    p.position = p.position + p.velocity * dt;
    if (spin != 0) p.rotation = Quat::angleAxis(spin * dt, p.spinAxis) * p.rotation;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

  if (!playing_) return;
  clock_ += dt;
  const float running = clock_ - startDelay;
  if (running < 0) return;
  const float cycleLength = std::max(duration, 0.01f);
  const int cycle = static_cast<int>(running / cycleLength);
  // A single run ends in the frame that reaches cycle 1, before that frame emits anything.
  if (!loop && cycle > 0) {
    playing_ = false;
    return;
  }
  // One burst per change of cycle, however many were passed: with a duration of 0.5, going from
  // 0.4 to 1.1 s jumps from cycle 0 to 2 and bursts once.
  if (cycle != cycle_) {
    cycle_ = cycle;
    emit(burst);
  }
  // Only time after the start delay counts, hence the minimum. Fractions carry over: a rate of 30
  // at 0.02 s owes 0.6, then 1.2, which emits one and keeps 0.2.
  owed_ += rate * std::min(dt, running);
  const int now = static_cast<int>(owed_);
  owed_ -= static_cast<float>(now);
  emit(now);
}

}  // namespace rr
