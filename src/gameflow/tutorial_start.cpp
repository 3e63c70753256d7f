/*
 * Switches on the referenced handler object on the component's first frame. With no live handler
 * it logs an error naming its own object and changes nothing.
 */
#include "gameflow/tutorial_start.h"

#include "core/log.h"
#include "scene/reflection.h"

namespace rr {

void TutorialStart::onFirstFrame() {
  if (Object* handler = tutorialHandler.get())
    handler->setActive(true);
  else
    Log::error("TutorialStart " + object().path() + ": tutorialHandler is not set; the tutorial cannot start");
}

}  // namespace rr

using rr::TutorialStart;

RR_REFLECT(TutorialStart) { t.field("tutorialHandler", &TutorialStart::tutorialHandler); }
