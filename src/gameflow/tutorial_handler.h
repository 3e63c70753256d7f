#pragma once
// TutorialHandler: the tutorial scene's step sequence. Each step shows its own objects and
// waits for the action it teaches; the player (and the practice enemy's death) report each
// first-time action, and the step changes after that report's delay. Steps 4 and 7 bring in
// the practice enemy, step 1 lets the player drag the camera round. After the last step
// the end panel shows; its button stores the tutorial as done and goes back to the menu.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "core/routine.h"
#include "touch/drag_update.h"
#include "touch/pitch_yaw.h"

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
  Ref<Object> fadeImage;  // switched on at every step change; it hides itself
  Ref<DragUpdate> ref_LeanMultiUpdate;
  Ref<PitchYaw> ref_LeanPitchYaw;
  Ref<Object> enemy;     // the practice enemy
  Ref<Object> enemyPos;  // where it is placed
  Ref<Object> startPanel;
  Ref<Object> endPanel;
  Ref<Object> loadingPanel;

  // The start panel's button: shows the first step and puts the player in tutorial mode.
  void TutorialStart();
  // The end panel's button: stores the tutorial as done and loads the menu.
  void TutorialEnd();
  // The current step's action has been done; `delay` seconds later the step changes.
  // Virtual so that tests of the reporters can listen in.
  virtual void UpdateTutorialState(float delay);
  // The step change, for the handler to run (UpdateTutorialState starts it; the practice
  // enemy's death starts it directly).
  Routine TutorialDelay(float delay);

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  // The step at `index`, or null (reported) when the list has no such step.
  Tutorial* step(int index);
  void changeStep();
};

}  // namespace rr
