/*
 * Turns raw 64-bit draws from one seeded stream into integers, floats and points. An extra or
 * missing draw therefore shifts later results. With no engine, shared() falls back to a static
 * generator seeded with 1.
 */
#include "core/random.h"

#include "core/engine.h"

namespace rr {

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  engine_.seed(seed);
}

uint64_t Random::next() { return engine_(); }

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened first, since the difference can overflow int. For range(-2, 3) the span is 5, r % span
  // is 0 to 4, and the result -2 to 2.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits, over 2^24 - 1 so that 1 can be drawn.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.lengthSquared() <= 1.0f) return p;
  }
}

Random& Random::shared() {
  if (Engine* e = Engine::currentOrNull()) return e->random();
  static Random fallback;
  return fallback;
}

}  // namespace rr
