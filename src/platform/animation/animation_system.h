#pragma once
// Steps every live Animator of an engine once a frame, where the engine calls its systems'
// animation: after the frame steps, routines and delayed calls, before the after-frame
// steps, so after-frame code (pose followers) sees this frame's pose. Made by whoever
// owns the engine, after it and destroyed before it:
//
//   Engine engine;
//   AnimationSystem animation(engine);   // adds itself to the engine's systems
//
// Animators step in creation order, by the frame's game time (real time for those with
// `unscaledTime`); a failure thrown out of one is logged and the others still step.
#include <cstdint>
#include <vector>

#include "core/engine.h"

namespace rr {

class Animator;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  Engine& engine() const { return *engine_; }

  // EngineSystem
  void animate(double delta) override;

 private:
  Engine* engine_;
  // The engine's animators in creation order, looked for again only when its component
  // list changed: a cast of every component each frame cost more than the stepping.
  std::vector<Animator*> animators_;
  uint64_t listSeen_ = ~uint64_t{0};
};

}  // namespace rr
