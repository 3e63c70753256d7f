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

#include "humanoid_level.h"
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

class Mode2Level : public HumanoidLevel<PlayerControllerNewMode> {
 protected:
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
    loadLevel("Mode2Level", level.dump());
  }
};

}  // namespace rr::testing
