#include "app/bot/fight.h"

#include "app/bot/plan.h"
#include "core/object.h"
#include <cmath>

namespace rr {

void FightRoutine::reset() {
  phase_ = Phase::Idle;
  armsUp_ = false;
  raiseStep_ = 0;
  phaseAt_ = 0;
  punchedAt_ = 0;
}

void FightRoutine::lower(BotContext& ctx) {
  if (armsUp_) ctx.hands.press(Key::X);
  armsUp_ = false;
}

bool FightRoutine::step(BotContext& ctx, const std::string& group) {
  Senses& see = ctx.senses;
  const double now = see.time();
  auto at = see.bodyPosition();
  if (!at) {
    ctx.hands.stop();
    return true;
  }
  SeenEnemy target;
  // Standing and on the ground the body walks on: one flung far or into the air is left
  // until it comes back.
  for (const SeenEnemy& e : see.enemies(*at, group))
    if (e.health > 0 && std::fabs(e.position.y - at->y) < 2 && onMesh(e.position, 1.5f)) {
      target = e;
      break;
    }
  if (!target.object) {
    ctx.hands.stop();
    if (phase_ != Phase::Idle) lower(ctx);
    phase_ = Phase::Idle;
    return false;
  }
  // Lying down: the body gets up by itself; pushing the stick only rolls it about.
  if (see.bodyUpright() < 0.5f) {
    ctx.hands.stop();
    return true;
  }
  const float distance = flatDistance(*at, target.position);
  if (distance > tuning_.closeIn)
    ctx.steering.walkTo(ctx.hands, *at, target.position, tuning_.closeIn);
  else
    ctx.hands.stop();

  switch (phase_) {
    case Phase::Idle:
      if (distance <= tuning_.engage) {
        phase_ = Phase::Raise;
        raiseStep_ = 0;
      }
      break;
    case Phase::Raise:
      // One press a frame: left arm, right arm, punch.
      if (raiseStep_ == 0) ctx.hands.press(Key::Q);
      if (raiseStep_ == 1) ctx.hands.press(Key::E);
      if (raiseStep_ == 2) {
        ctx.hands.press(Key::F);
        armsUp_ = true;
        phase_ = Phase::Hold;
        phaseAt_ = punchedAt_ = now;
      }
      ++raiseStep_;
      break;
    case Phase::Hold:
      if (now - phaseAt_ >= tuning_.holdSeconds) {
        lower(ctx);
        phase_ = Phase::Rest;
        phaseAt_ = now;
      } else if (now - punchedAt_ >= tuning_.punchEvery) {
        ctx.hands.press(Key::F);
        punchedAt_ = now;
      }
      break;
    case Phase::Rest:
      if (now - phaseAt_ >= tuning_.restSeconds) phase_ = Phase::Idle;
      break;
  }
  return true;
}

}  // namespace rr
