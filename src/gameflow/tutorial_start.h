#pragma once
// TutorialStart: switches the tutorial's handler object on before its own first frame, so
// the scene can keep the handler off until the tutorial scene is really playing.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class TutorialStart : public Component {
 public:
  Ref<Object> tutorialHandler;  // the object that carries the TutorialHandler

 protected:
  void onFirstFrame() override;
};

}  // namespace rr
