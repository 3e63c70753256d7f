#pragma once
// TutorialHandler: the tutorial scene's step sequence. The player reports each first-time
// action through UpdateTutorialState; the step change it starts comes with the tutorial
// steps themselves.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class TutorialHandler : public Component {
 public:
  // One step: what it shows while it is current, and its pointer.
  struct Tutorial {
    std::string tutorialName;
    std::vector<Ref<Object>> tutorialEnableObj;
    Ref<Object> tutorialPointer;
  };

  std::vector<Tutorial> tutorial;
  int tutorialIndex = 0;
  Ref<Object> fadeImage;
  Ref<Object> enemy;     // the practice enemy
  Ref<Object> enemyPos;  // where it is placed
  Ref<Object> startPanel;
  Ref<Object> endPanel;
  Ref<Object> loadingPanel;

  // The current step's action has been done; `delay` seconds later the step changes.
  void UpdateTutorialState(float delay);
};

}  // namespace rr
