#include "app/bot/fight.h"

#include "app/bot/plan.h"
#include "core/object.h"
#include <algorithm>
#include <cmath>

namespace rr {

void FightRoutine::reset() {
  phase_ = Phase::Idle;
  armsUp_ = false;
  raiseStep_ = 0;
  phaseAt_ = 0;
  punchedAt_ = 0;
  held_ = nullptr;
  heldHealth_ = 0;
  hitAt_ = -1;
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
  // The body faces where the view looks and the arena's view does not turn: an enemy is
  // hit from the view's side of it. So the body goes to the spot in front of the enemy on
  // that side, then walks straight on into it.
  const Vec3 forward = see.viewForward(), right = see.viewRight();
  Vec3 to = target.position - *at;
  to.y = 0;
  const float ahead = dot(to, forward), side = dot(to, right);
  const bool inFront = ahead > 0.2f && std::fabs(side) < tuning_.sideways;
  if (phase_ == Phase::Rest && !tuning_.arms && now - phaseAt_ < tuning_.backOff) {
    ctx.steering.walkOn(ctx.hands, *at, forward * -1, 1);  // a step back, for a fresh contact
  } else if (!inFront || ahead > tuning_.engage) {
    ctx.steering.walkTo(ctx.hands, *at, target.position - forward * tuning_.closeIn, 0.25f);
  } else if (ahead > tuning_.contact || (phase_ == Phase::Hold && !tuning_.arms)) {
    ctx.steering.walkOn(ctx.hands, *at, forward + right * (side * 2), 0.7f);
  } else {
    ctx.hands.stop();
  }

  switch (phase_) {
    case Phase::Idle:
      if (inFront && ahead <= tuning_.engage) {
        phase_ = Phase::Raise;
        raiseStep_ = 0;
      }
      break;
    case Phase::Raise:
      // One press a frame: both arms down first (whatever state they were left in; the
      // hand keys toggle), then the left arm, the right arm, the punch.
      if (raiseStep_ == 0) ctx.hands.press(Key::X);
      if (tuning_.arms && raiseStep_ == 1) ctx.hands.press(Key::Q);
      if (tuning_.arms && raiseStep_ == 2) ctx.hands.press(Key::E);
      if (raiseStep_ == 3 || (!tuning_.arms && raiseStep_ == 1)) {
        ctx.hands.press(Key::F);
        armsUp_ = tuning_.arms;
        phase_ = Phase::Hold;
        phaseAt_ = punchedAt_ = now;
        held_ = target.object;
        heldHealth_ = target.health;
        hitAt_ = -1;
      }
      ++raiseStep_;
      break;
    case Phase::Hold:
      // A hit shows on the health bar of the enemy the arms went up for.
      if (hitAt_ < 0)
        for (const SeenEnemy& e : see.enemies(*at, group))
          if (e.object == held_ && e.health < heldHealth_) hitAt_ = now;
      if (!tuning_.arms && hitAt_ >= 0) {
        phase_ = Phase::Rest;
        phaseAt_ = now;
      } else if ((hitAt_ >= 0 && tuning_.throwAfterHit >= 0 && now - hitAt_ >= tuning_.throwAfterHit) || now - phaseAt_ >= tuning_.holdSeconds) {
        lower(ctx);
        phase_ = Phase::Rest;
        phaseAt_ = now;
      } else if (now - punchedAt_ >= tuning_.punchEvery) {
        ctx.hands.press(Key::F);
        punchedAt_ = now;
      }
      break;
    case Phase::Rest:
      if (now - phaseAt_ >= std::max(tuning_.restSeconds, tuning_.arms ? 0 : tuning_.backOff)) phase_ = Phase::Idle;
      break;
  }
  return true;
}

}  // namespace rr
