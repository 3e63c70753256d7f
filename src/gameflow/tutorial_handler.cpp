#include "gameflow/tutorial_handler.h"

#include "scene/reflection.h"

namespace rr {

// The step change (TutorialDelay) arrives with the tutorial's steps; until then a report
// changes nothing.
void TutorialHandler::UpdateTutorialState(float /*delay*/) {}

}  // namespace rr

using rr::TutorialHandler;

RR_REFLECT_IMPL(TutorialHandler::Tutorial, Tutorial, true) {
  t.field("tutorialName", &TutorialHandler::Tutorial::tutorialName);
  t.field("tutorialEnableObj", &TutorialHandler::Tutorial::tutorialEnableObj);
  t.field("tutorialPointer", &TutorialHandler::Tutorial::tutorialPointer);
}

RR_REFLECT(TutorialHandler) {
  t.field("tutorial", &TutorialHandler::tutorial);
  t.field("tutorialIndex", &TutorialHandler::tutorialIndex);
  t.field("fadeImage", &TutorialHandler::fadeImage);
  t.field("enemy", &TutorialHandler::enemy);
  t.field("enemyPos", &TutorialHandler::enemyPos);
  t.field("startPanel", &TutorialHandler::startPanel);
  t.field("endPanel", &TutorialHandler::endPanel);
  t.field("loadingPanel", &TutorialHandler::loadingPanel);
  t.operation("UpdateTutorialState", &TutorialHandler::UpdateTutorialState);
}
