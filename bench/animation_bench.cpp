#include <benchmark/benchmark.h>

#include <string>

#include "animation/animation_system.h"
#include "animation/animator.h"
#include "core/engine.h"
#include "scene/asset_ref.h"

namespace {

// The humanoid's animated skeleton with the player's controller.
rr::Animator* playerRig(rr::Engine& engine) {
  rr::Object* root = engine.createObject("Animated");
  auto bone = [&](const std::string& name, rr::Object* parent, rr::Vec3 at) {
    rr::Object* o = engine.createObject(name, parent);
    o->transform().setLocalPosition(at);
    return o;
  };
  rr::Object* hips = bone("Hips", root, {0, 0.95f, 0});
  rr::Object* chest = bone("Chest", bone("Spine", hips, {0, 0.15f, 0}), {0, 0.2f, 0});
  bone("Head", chest, {0, 0.3f, 0});
  for (const char* s : {"L", "R"}) {
    const float side = s[0] == 'L' ? -1.0f : 1.0f;
    rr::Object* upper = bone(std::string("UpperArm") + s, chest, {0.26f * side, 0.15f, 0});
    bone(std::string("Hand") + s, bone(std::string("LowerArm") + s, upper, {0, -0.29f, 0}), {0, -0.28f, 0});
    rr::Object* thigh = bone(std::string("UpperLeg") + s, hips, {0.1f * side, -0.07f, 0});
    bone(std::string("Foot") + s, bone(std::string("LowerLeg") + s, thigh, {0, -0.4f, 0}), {0, -0.4f, 0});
  }
  auto* a = root->addComponent<rr::Animator>();
  a->controller = rr::AssetRef<rr::AnimatorController>("animation/Player.controller.json");
  return a;
}

// One step of the player's animator: the walking blend of five clips, the look blend,
// and, from range 1, both reach layers and a punch on top.
void BM_PlayerAnimatorStep(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::Assets::setRoot(RR_SOURCE_ASSETS);
  rr::Engine engine;
  rr::Animator* a = playerRig(engine);
  a->setFloat("BlendVertical", 0.6f);
  a->setFloat("BlendHorizontal", 0.4f);
  if (state.range(0)) {
    a->setLayerWeight(2, 1);
    a->setLayerWeight(3, 1);
    a->setLayerWeight(4, 1);
    a->setInteger("AttackIndex", 0);
  }
  for (auto _ : state) {
    a->step(0.02f);
    // Keep the punch going so the attack layer stays busy.
    if (state.range(0) && a->getLayerWeight(4) < 1) a->setLayerWeight(4, 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerAnimatorStep)->Arg(0)->Arg(1);

// A frame of a crowd of animated players, through the system as the game runs it.
void BM_FrameWithPlayerAnimators(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::Assets::setRoot(RR_SOURCE_ASSETS);
  rr::Engine engine;
  rr::AnimationSystem animation(engine);
  for (int64_t i = 0; i < state.range(0); ++i) playerRig(engine)->setFloat("BlendVertical", 1);
  engine.frame(0.02);
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPlayerAnimators)->Arg(1)->Arg(50);

}  // namespace
