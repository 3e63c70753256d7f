#pragma once
// A humanoid in a small test level, stepped by the real physics world at 50 fps, for
// either player type: what both players' fixtures share.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/headless.h"
#include "core/log.h"
#include "core/object.h"
#include "physics/rigid_body.h"

namespace rr::testing {

template <class Controller>
class HumanoidLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game_.openAssets(RR_ASSETS_DIR, error)) << error;
    ASSERT_TRUE(game_.openData("", error)) << error;
  }

  // Adds the scene `text` under `name` to the build list and loads it; finds the player.
  void loadLevel(const std::string& name, const std::string& text) {
    auto list = game_.engine().scenes().buildList();
    if (std::find(list.begin(), list.end(), name) == list.end()) {
      list.push_back(name);
      game_.engine().scenes().setBuildList(list);
    }
    game_.scenes().addText(name, text);
    ASSERT_TRUE(game_.engine().scenes().loadImmediately(name));
    player_ = game_.engine().template findFirst<Controller>();
    ASSERT_NE(player_, nullptr);
    root_ = player_->physicsBody.get();
    ASSERT_NE(root_, nullptr);
  }

  void frame() { game_.engine().frame(kFrame); }
  void run(double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5); i < n; ++i) frame();
  }
  void stick(float horizontal, float vertical) {
    game_.input().setAxis("Horizontal", horizontal);
    game_.input().setAxis("Vertical", vertical);
  }

  Vec3 rootPosition() const { return root_->position(); }
  float tiltDegrees() const { return angleBetween(root_->rotation() * Vec3::up(), Vec3::up()); }
  // The root body's facing on the ground plane.
  Vec3 facing() const {
    Vec3 f = root_->rotation() * Vec3::forward();
    f.y = 0;
    return f.normalized();
  }
  Object* find(const std::string& path) { return game_.engine().scenes().activeScene()->find(path); }

  static constexpr double kFrame = 0.02;

  LogCapture log_;
  HeadlessGame game_;  // with its physics world
  Controller* player_ = nullptr;
  RigidBody* root_ = nullptr;
};

}  // namespace rr::testing
