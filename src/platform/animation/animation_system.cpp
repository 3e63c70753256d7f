#include "animation/animation_system.h"

#include <algorithm>

#include "animation/animator.h"

namespace rr {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(&engine) { engine.addSystem(this); }

AnimationSystem::~AnimationSystem() { engine_->removeSystem(this); }

void AnimationSystem::animate(double delta) {
  // Real time is capped like game time, so a stall does not fling poses.
  const auto realDelta = static_cast<float>(std::min(engine_->clock().realFrameDelta, 1.0 / 3.0));
  if (listSeen_ != engine_->componentListChanges()) {
    listSeen_ = engine_->componentListChanges();
    animators_.clear();
    for (Component* c : engine_->liveComponents())
      if (auto* animator = dynamic_cast<Animator*>(c)) animators_.push_back(animator);
  }
  // A copy: what an animator's events create or free changes the list, not this pass.
  const std::vector<Animator*> pass = animators_;
  for (Animator* animator : pass) {
    if (animator->destroyPending() || !animator->isActiveAndEnabled()) continue;
    // Held by handle: an earlier animator's events may have destroyed this one.
    Ref<Animator> ref(animator);
    engine_->dispatch(*animator, "animation", [&] {
      if (Animator* a = ref.get(); a && a->isActiveAndEnabled() && !a->destroyPending())
        a->step(a->unscaledTime ? realDelta : static_cast<float>(delta));
    });
  }
}

}  // namespace rr
