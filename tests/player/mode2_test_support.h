#pragma once
// The mode-2 humanoid in a small test level, stepped by the real physics world at 50 fps:
// a floor at y = 0 and a camera behind the player looking along +Z. The body is the real
// humanoid prefab with its player components swapped for their mode-2 twins, so it keeps
// up with every change to the prefab.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless.h"
#include "core/log.h"
#include "physics/rigid_body.h"
#include "player/player_controller_new_mode.h"
#include "scene/reflection.h"

namespace rr::testing {

// The humanoid prefab's root object as a scene object of the mode-2 player, named
// "Player", at `position`, steered by the camera with id `cameraId`. Fields that a mode-2
// type lacks are dropped.
inline nlohmann::json mode2Humanoid(const std::string& position, const std::string& cameraId) {
  static const std::map<std::string, std::string> kTwins = {
      {"PlayerController", "PlayerControllerNewMode"},
      {"HandController", "HandControllerNewMode"},
      {"KnockDown", "KnockDownNewMode"},
      {"BalanceController", "BalanceControllerNewMode"},
      {"AnimationController", "AnimationControllerNewMode"},
  };
  std::ifstream file(std::string(RR_ASSETS_DIR) + "/prefabs/Humanoid.json");
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json prefab = nlohmann::json::parse(text.str());
  nlohmann::json root = prefab.at("objects").at(0);

  auto rewrite = [&](auto& self, nlohmann::json& object) -> void {
    if (object.contains("components")) {
      for (nlohmann::json& component : object["components"]) {
        auto twin = kTwins.find(component.at("type").get<std::string>());
        if (twin == kTwins.end()) continue;
        component["type"] = twin->second;
        const TypeInfo* type = TypeRegistry::get().find(twin->second);
        if (!type || !component.contains("fields")) continue;
        nlohmann::json kept = nlohmann::json::object();
        for (auto& [name, value] : component["fields"].items())
          if (type->field(name)) kept[name] = value;
        component["fields"] = kept;
      }
    }
    if (object.contains("children"))
      for (nlohmann::json& child : object["children"]) self(self, child);
  };
  rewrite(rewrite, root);

  for (nlohmann::json& component : root["components"])
    if (component.at("type") == "PlayerControllerNewMode") component["fields"]["mainCamera"] = {{"ref", cameraId}};
  root["name"] = "Player";
  root["position"] = nlohmann::json::parse(position);
  return root;
}

class Mode2Level : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(game_.openAssets(RR_ASSETS_DIR, error)) << error;
    ASSERT_TRUE(game_.openData("", error)) << error;
    auto list = game_.engine().scenes().buildList();
    list.push_back("Mode2Level");
    game_.engine().scenes().setBuildList(list);
  }

  // Loads the level with the player at `position` (JSON [x, y, z]) and `extra` objects
  // (a JSON array's members).
  void load(const std::string& position = "[0, 0, 0]", const std::string& extra = "") {
    nlohmann::json level = nlohmann::json::parse(R"({"objects": [
      {"name": "Floor", "layer": "World", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
      {"id": "camera", "name": "Camera", "tag": "MainCamera", "position": [0, 2, -6],
       "rotation": {"euler": [8, 0, 0]}, "components": [{"type": "Camera"}]}]})");
    level["objects"].push_back(mode2Humanoid(position, "camera"));
    if (!extra.empty())
      for (nlohmann::json& object : nlohmann::json::parse("[" + extra + "]")) level["objects"].push_back(object);
    game_.scenes().addText("Mode2Level", level.dump());
    ASSERT_TRUE(game_.engine().scenes().loadImmediately("Mode2Level"));
    player_ = game_.engine().findFirst<PlayerControllerNewMode>();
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
  PlayerControllerNewMode* player_ = nullptr;
  RigidBody* root_ = nullptr;
};

}  // namespace rr::testing
