#pragma once
// An engine with the animation system and an assets folder of the test's own, into which
// tests write clip and controller files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "animation/animation_system.h"
#include "animation/animator.h"
#include "core/engine.h"
#include "scene/asset_ref.h"

namespace rr {

struct AnimationWorld {
  std::string previousRoot = Assets::root();
  std::filesystem::path dir;
  Engine engine;
  AnimationSystem animation{engine};  // declared after the engine: goes first

  AnimationWorld() {
    Log::setConsole(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("rr-animation-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "animation");
    Assets::setRoot(dir.string());
  }
  ~AnimationWorld() {
    Assets::setRoot(previousRoot);
    std::filesystem::remove_all(dir);
    Log::setConsole(true);
  }

  void write(const std::string& assetPath, const std::string& text) {
    std::ofstream(dir / assetPath, std::ios::binary) << text;
  }

  // An object with an animator and bones named `bones` chained below it.
  Animator* rig(const std::string& controllerPath, std::initializer_list<const char*> bones = {"A", "B"}) {
    Object* root = engine.createObject("Rig");
    Object* parent = root;
    for (const char* b : bones) parent = engine.createObject(b, parent);
    auto* a = root->addComponent<Animator>();
    a->controller = AssetRef<AnimatorController>(controllerPath);
    return a;
  }
};

// Degrees between two rotations.
inline float degreesApart(Quat a, Quat b) { return angleBetween(a, b); }

}  // namespace rr
