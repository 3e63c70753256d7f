#include "gameflow/ai_handler.h"

#include "scene/reflection.h"

using rr::AIHandler;

RR_REFLECT(AIHandler) {
  t.field("player", &AIHandler::player);
  t.field("sphercastRadius", &AIHandler::sphercastRadius);
  t.field("seeDistance", &AIHandler::seeDistance);
  t.field("isDrawGizmos", &AIHandler::isDrawGizmos);
  t.field("isSoundPlay", &AIHandler::isSoundPlay);
}
