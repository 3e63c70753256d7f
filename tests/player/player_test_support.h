#pragma once
// The real humanoid prefab in a small test level, stepped by the real physics world:
// a floor at y = 0, a ledge, a camera behind the player looking along +Z.
#include <gtest/gtest.h>

#include <string>

#include "app/headless.h"
#include "core/log.h"
#include "physics/rigid_body.h"
#include "player/player_controller.h"

namespace rr::testing {

// `%PLAYER%` is the player's position, `%EXTRA%` more objects.
inline constexpr const char* kPlayerLevel = R"({"objects": [
  {"name": "Floor", "layer": "World", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
  {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0, 2, -6],
   "rotation": {"euler": [8, 0, 0]}, "components": [{"type": "Camera"}]},
  {"id": "player", "prefab": "prefabs/Humanoid.json", "name": "Player", "position": %PLAYER%,
   "overrides": {"root/PlayerController": {"mainCamera": {"ref": "camera"}}}}
  %EXTRA%
]})";

class PlayerLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game_.openAssets(RR_ASSETS_DIR, error)) << error;
    ASSERT_TRUE(game_.openData("", error)) << error;
    auto list = game_.engine().scenes().buildList();
    list.push_back("PlayerLevel");
    game_.engine().scenes().setBuildList(list);
  }

  // Loads the level with the player at `position` (JSON [x, y, z]) and `extra` objects.
  void load(const std::string& position = "[0, 0, 0]", const std::string& extra = "") {
    std::string text = kPlayerLevel;
    text.replace(text.find("%PLAYER%"), 8, position);
    text.replace(text.find("%EXTRA%"), 7, extra.empty() ? "" : ", " + extra);
    game_.scenes().addText("PlayerLevel", text);
    ASSERT_TRUE(game_.engine().scenes().loadImmediately("PlayerLevel"));
    player_ = game_.engine().findFirst<PlayerController>();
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
  Object* find(const std::string& path) { return game_.engine().scenes().activeScene()->find(path); }

  static constexpr double kFrame = 0.02;

  LogCapture log_;
  HeadlessGame game_;  // with its physics world
  PlayerController* player_ = nullptr;
  RigidBody* root_ = nullptr;
};

}  // namespace rr::testing
