#pragma once
// The engine's one seeded generator. Every draw the game makes goes through it, so a
// headless run is a pure function of its seed and inputs. The conversions are written
// out rather than left to <random>'s distributions, whose output is not fixed by the
// standard.
#include <cstdint>
#include <random>

#include "core/math.h"

namespace rr {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  // Integer in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // Float in [min, max], inclusive at both ends.
  float range(float min, float max);
  // Float in [0, 1].
  float value();
  // Uniform point in the ball of radius 1.
  Vec3 insideUnitSphere();

  // The engine's generator, as the game reaches it.
  static Random& shared();

 private:
  uint64_t next();
  std::mt19937_64 engine_;
  uint64_t seed_ = 1;
};

}  // namespace rr
