#pragma once
// The mode-2 view: the orbit camera of mode 1 whose angles follow the pointer (touch drag),
// the pitch held between minAngle and maxAngle. It locks and hides the cursor for as long
// as the scene runs. The back key quits.
#include "core/component.h"
#include "core/math.h"
#include "core/object.h"
#include "render/camera.h"

namespace rr {

class CameraControllerNewMode : public Component {
 public:
  Ref<Object> player;
  Vec3 positionOffset{};
  float distance = 10;
  float rotateSpeed = 5;
  float smoothness = 0.25f;
  float minAngle = -45;
  float maxAngle = -10;
  Ref<Camera> cam;
  float currentX = 0;
  float currentY = 0;

 protected:
  void onFirstFrame() override;
  void onFrame() override;
  void onPhysicsStep() override;
};

}  // namespace rr
