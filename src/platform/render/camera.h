#pragma once
// A view into the scene: the object's transform is the eye (looking along its forward
// axis), the fields are the projection. The desktop renderer draws from the main camera;
// game code only moves cameras and reads where they look.
#include <vector>

#include "core/component.h"
#include "core/handle.h"

namespace rr {

class Camera : public Component {
 public:
  float fieldOfView = 60;     // vertical, degrees
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000;
  // Cameras with a greater depth draw over those with a smaller one (a win camera over
  // the player's).
  float depth = 0;

  // The first enabled camera, in the order they were switched on, whose object is tagged
  // "MainCamera"; nullptr when there is none.
  static Camera* main();
  // The view that ends up on screen: the enabled camera with the greatest depth; among
  // equals the main camera, then the first switched on. nullptr when none is enabled.
  static Camera* drawing();
  // Every enabled camera, in the order they were switched on.
  static std::vector<Camera*> all();

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  static std::vector<Ref<Camera>>& enabledCameras();
};

}  // namespace rr
