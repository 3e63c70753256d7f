#pragma once
// A small particle effect: sparks, confetti, firework bursts. It emits from its object's
// position into a cone around its object's `direction`, moves the particles by game time
// under a share of gravity and a drag, tumbles and shrinks them, and forgets them when
// their life is over. The desktop renderer draws each live particle as a small coloured
// box or ball; everything else (what is alive, where) is plain state that runs headless.
//
// Each system draws from its own generator (seeded by `seed`), so an effect never changes
// the game's own random draws and a run stays reproducible.
#include <vector>

#include "core/component.h"
#include "core/math.h"
#include "core/random.h"

namespace rr {

enum class ParticleShape { Box, Ball };

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    Quat rotation;
    Vec3 spinAxis;
    float age = 0;
    float life = 1;
    Color color;
  };

  bool playOnEnable = true;
  bool loop = true;
  float startDelay = 0;   // seconds between play and the first emission
  float duration = 1;     // seconds of one emission cycle
  float rate = 20;        // particles per second while a cycle runs
  int burst = 0;          // particles at the start of each cycle
  int maxParticles = 400;
  float lifetime = 1.5f;  // seconds; each particle lives 75% to 125% of it
  float speed = 3;        // metres per second at emission, spread 60% to 140%
  Vec3 direction{0, 1, 0};  // in the object's space
  float spreadAngle = 25;   // half-angle of the emission cone, degrees (180: every way)
  float emitRadius = 0;     // particles start anywhere in this ball round the object
  float gravity = 1;        // share of the world's gravity (9.81 m/s^2 down)
  float drag = 0;           // 1/s
  float size = 0.1f;        // metres at birth
  float endSize = 0;        // metres at the end of its life
  float spin = 0;           // degrees per second of tumbling
  ParticleShape shape = ParticleShape::Box;
  Vec3 boxScale{1, 1, 1};   // a box particle's proportions (confetti: flat)
  std::vector<Color> colors;  // each particle takes one at random; none: white
  int seed = 1;

  void Play();
  void Stop();  // no new particles; the live ones run out
  void Clear();
  bool isPlaying() const { return playing_; }

  const std::vector<Particle>& particles() const { return particles_; }
  // The size of a particle now.
  float sizeOf(const Particle& p) const;

  // Every enabled system in the scenes, for the renderer.
  static std::vector<ParticleSystem*> live();

 protected:
  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  void emit(int count);
  static std::vector<Ref<ParticleSystem>>& registry();

  std::vector<Particle> particles_;
  Random random_;
  bool playing_ = false;
  float clock_ = 0;   // seconds since play, delay included
  float owed_ = 0;    // fractional particles carried to the next frame
  int cycle_ = -1;    // the cycle whose burst has been emitted
};

}  // namespace rr
