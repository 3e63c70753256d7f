#pragma once
// The real humanoid prefab in a small test level, stepped by the real physics world:
// a floor at y = 0, a ledge, a camera behind the player looking along +Z.
#include <gtest/gtest.h>

#include <string>

#include "humanoid_level.h"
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

class PlayerLevel : public HumanoidLevel<PlayerController> {
 protected:
  // Loads the level with the player at `position` (JSON [x, y, z]) and `extra` objects.
  void load(const std::string& position = "[0, 0, 0]", const std::string& extra = "") {
    std::string text = kPlayerLevel;
    text.replace(text.find("%PLAYER%"), 8, position);
    text.replace(text.find("%EXTRA%"), 7, extra.empty() ? "" : ", " + extra);
    loadLevel("PlayerLevel", text);
  }
};

}  // namespace rr::testing
