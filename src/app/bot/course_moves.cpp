#include "app/bot/course_moves.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"

namespace rr {

bool push(BotContext& ctx, Vec3 from, Vec3 goal, float arrive, float amount) {
  const float d = flatDistance(from, goal);
  if (d <= arrive) {
    ctx.hands.stop();
    return true;
  }
  // The body keeps a little speed when the stick is let go: ease off over the last metres.
  const float slow = std::clamp(d / 1.5f, 0.3f, 1.f);
  const float a = std::min(amount, slow);
  Vec3 dir = goal - from;
  dir.y = 0;
  dir = dir.normalized();
  const Vec3 f = ctx.senses.viewForward();
  if (dir.x * f.x + dir.z * f.z > 0.9986f)  // within 3 degrees
    ctx.hands.stick(0, a);
  else
    ctx.hands.walk(dir, a);
  return false;
}

bool standsOn(Vec3 body, const Senses::Box& box, float margin) {
  return body.x > box.min.x + margin && body.x < box.max.x - margin && body.z > box.min.z + margin &&
         body.z < box.max.z - margin && body.y > box.max.y && body.y < box.max.y + 2;
}

bool Jumper::jump(BotContext& ctx, double gap) {
  const double now = ctx.senses.time();
  if (now - last_ < gap) return false;
  ctx.hands.hold(Key::Space);
  last_ = now;
  down_ = true;
  return true;
}

void Jumper::tick(BotContext& ctx) {
  if (down_ && ctx.senses.time() - last_ >= 0.1) {
    ctx.hands.release(Key::Space);
    down_ = false;
  }
}

void Arms::hold(BotContext& ctx) {
  if (held_) return;
  ctx.hands.hold(Key::Mouse0);
  ctx.hands.hold(Key::Mouse1);
  held_ = true;
}

void Arms::release(BotContext& ctx) {
  if (!held_) return;
  ctx.hands.release(Key::Mouse0);
  ctx.hands.release(Key::Mouse1);
  held_ = false;
}

// ---- carrying a block ------------------------------------------------------------------

namespace {
// How far in front of the hips the hands hold what they carry, and at what height.
constexpr float kCarriedWithin = 1.3f;
constexpr float kCarriedLift = 0.45f;
// The body stops this far short of a block before it walks into it with the hands out.
constexpr float kReachFrom = 1.2f;
// Blocks are taken from their lower-z side: the body faces +z.
constexpr float kFromZ = -1;
}  // namespace

void Carrier::begin(const Job& job) {
  job_ = job;
  state_ = State::Fetching;
  releasedAt_ = -1;
  heldFrames_ = 0;
  rest_.reset();
}

void Carrier::lookLevel(BotContext& ctx) { look(ctx, false); }

bool Carrier::carried(Vec3 body, Vec3 block) const {
  // Up at the hands in front of the body, not lying on the ground or a stand it was left on:
  // a block on a stand is as high, so it also has to keep up with the body.
  if (heldFrames_ <= 10 || !rest_) return false;
  // Once in the hands it stays there while they hold on, even set down on something low.
  if (state_ == State::Carrying) return flatDistance(body, block) < kCarriedWithin + 0.2f;
  return flatDistance(block, *rest_) > 0.2f && flatDistance(body, block) < kCarriedWithin &&
         block.y > body.y - kCarriedLift;
}

void Carrier::look(BotContext& ctx, bool down) {
  if (down == lookingDown_) return;
  // The look height moves a fourteenth of the drag a frame and stops at -1 and 1: a long
  // drag down ends at -1 from wherever it was, and 21 up from there is the level look.
  ctx.hands.drag(0, down ? -30.f : 21.f);
  lookingDown_ = down;
}

Vec3 Carrier::laneTowards(Vec3 body, Vec3 goal, float ahead) const {
  // Obstacles stand in a row across the way at `rowZ`; it is crossed only along a lane.
  if (job_.lanes.empty()) return goal;
  const bool bodyBefore = body.z < job_.rowZ;
  const bool goalBefore = goal.z < job_.rowZ;
  const float clear = job_.rowHalf + 0.6f + ahead;
  if (bodyBefore == goalBefore && std::fabs(body.z - job_.rowZ) > clear - 0.3f) {
    // Same side: keep off the row while going across.
    if (std::fabs(goal.z - job_.rowZ) < clear) goal.z = job_.rowZ + (goalBefore ? -clear : clear);
    return goal;
  }
  // The lane nearest to halfway between the two.
  const float mid = (body.x + goal.x) / 2;
  float lane = job_.lanes.front();
  for (float x : job_.lanes)
    if (std::fabs(x - mid) < std::fabs(lane - mid)) lane = x;
  if (std::fabs(body.x - lane) > 0.25f) {
    // Go across to the lane first, off the row.
    float z = body.z;
    if (std::fabs(z - job_.rowZ) < clear) z = job_.rowZ + (bodyBefore ? -clear : clear);
    return {lane, body.y, z};
  }
  // In the lane: through the row, then on.
  if (bodyBefore != goalBefore || std::fabs(body.z - job_.rowZ) < clear)
    return {lane, body.y, job_.rowZ + (goalBefore ? -clear : clear)};
  return goal;
}

Carrier::State Carrier::step(BotContext& ctx, Vec3 body, Arms& arms) {
  auto block = ctx.senses.position(job_.block);
  if (!block) {
    state_ = State::Lost;
    return state_;
  }
  heldFrames_ = arms.held() ? heldFrames_ + 1 : 0;
  // The hands reach as low as the look: down for a block on the ground, level otherwise.
  look(ctx, state_ == State::Fetching && releasedAt_ < 0 && block->y < body.y - 0.3f);
  const float toPlace = flatDistance(*block, job_.place);
  const double now = ctx.senses.time();

  if (releasedAt_ >= 0) {
    // Let go: wait for the block to settle, then step back from it.
    if (now - releasedAt_ < 0.6) {
      ctx.hands.stop();
      return state_;
    }
    // Out of the hands now: it stays where it came down. The hands held it ahead (+z):
    // back off along -z, clear of it, before anything else.
    if (toPlace <= job_.within + 0.25f) {
      state_ = block->z - body.z > 1.5f ? State::Done : State::Placed;
      if (state_ == State::Placed) push(ctx, body, {body.x, body.y, block->z - 1.8f}, 0.05f, 0.6f);
      else ctx.hands.stop();
      return state_;
    }
    // It fell off: fetch it again from where it lies.
    releasedAt_ = -1;
    state_ = State::Fetching;
  }

  if (arms.held() && carried(body, *block)) {
    state_ = State::Carrying;
    // Let go over the place once the body has all but stopped: a block let go on the move
    // is thrown on and off the place.
    if (toPlace <= job_.within) {
      ctx.hands.stop();
      auto v = ctx.senses.bodyVelocity();
      if (!v || std::hypot(v->x, v->z) < 0.4f) {
        arms.release(ctx);
        releasedAt_ = now;
      }
      return state_;
    }
    // Where the body has to be for the block, held where it is, to be over the place.
    Vec3 offset = *block - body;
    offset.y = 0;
    const Vec3 goal = job_.place - offset;
    push(ctx, body, laneTowards(body, goal, std::fabs(offset.z)), 0.05f, 0.5f);
    return state_;
  }

  state_ = State::Fetching;
  if (!rest_ || !arms.held()) rest_ = *block;
  // Behind the block on the side to come from, then into it with the hands out.
  const Vec3 from{block->x, body.y, block->z + kFromZ * kReachFrom};
  const bool lined = std::fabs(body.x - block->x) < 0.2f &&
                     (body.z - block->z) * kFromZ > 0.3f &&
                     (body.z - block->z) * kFromZ < kReachFrom + 0.4f;
  if (!lined) {
    // Where it lies before the hands take it: moved off there, it is in the hands.
    rest_ = *block;
    if (flatDistance(body, *block) > 2.5f) arms.release(ctx);
    push(ctx, body, laneTowards(body, from, 0), 0.1f, 0.8f);
    return state_;
  }
  arms.hold(ctx);
  // Hands out first, then a slow step in.
  if (heldFrames_ < 15) {
    ctx.hands.stop();
    return state_;
  }
  ctx.hands.walk(Vec3{block->x - body.x, 0, block->z - body.z}, 0.35f);
  return state_;
}

// ---- the level's frame ------------------------------------------------------------------

CoursePlan::CoursePlan(int panelLevel) : panelLevel_(panelLevel) {}

std::string CoursePlan::part(std::string_view name) const {
  return "Level" + std::to_string(panelLevel_ - 1) + "(Clone)/" + std::string(name);
}

std::optional<Senses::Box> CoursePlan::boxOf(BotContext& ctx, std::string_view name) const {
  return ctx.senses.box(part(name));
}

void CoursePlan::start(BotContext& ctx) {
  falls_.reset();
  last_.reset();
  respawned_ = false;
  warningAt_ = -100;
  jumper_.reset();
  arms_.reset();
  ctx.steering.reset();
  begin(ctx);
}

std::vector<std::string> CoursePlan::homeButtons() const {
  return {"Canvas/WinPanel/WinContent/WinContentCard/WinHome", "Canvas/FailPanel/FailPanelCard/FailHome",
          "Canvas/PausePanel/PausePanelCard/PauseHome", "Canvas/Pause"};
}

PlanState CoursePlan::step(BotContext& ctx) {
  Senses& see = ctx.senses;
  if (see.shown("Canvas/WinPanel")) {
    ctx.hands.letGo();
    return PlanState::Won;
  }
  if (see.shown("Canvas/FailPanel")) {
    ctx.hands.letGo();
    ctx.tally.note = "failed";
    return PlanState::Lost;
  }
  if (see.shown("Canvas/WarningPanel")) {
    // Time stands still behind it: OK, once a second while it stays up.
    ctx.hands.stop();
    const double now = see.engine().clock().realTime;
    if (now - warningAt_ > 1 && ctx.hands.tap("Canvas/WarningPanel/WarningPanelCard/WarningOk")) warningAt_ = now;
    return PlanState::Running;
  }
  auto body = see.bodyPosition();
  if (!body) {
    ctx.hands.stop();
    return PlanState::Running;
  }
  falls_.update(see.bodyUpright(), body->y, see.time());
  ctx.tally.falls = falls_.falls();
  // Put back at a flag: the body is suddenly somewhere else.
  respawned_ = last_ && (*body - *last_).length() > 2.5f;
  last_ = body;
  if (see.frozen()) return PlanState::Running;
  jumper_.tick(ctx);
  // Back at a flag with the hands still out would take hold of whatever is there.
  if (respawned_) arms_.release(ctx);
  // Lying down: the body gets up by itself; pushing the stick only rolls it about.
  if (see.bodyUpright() < 0.5f) {
    ctx.hands.stop();
    return PlanState::Running;
  }
  play(ctx, *body);
  return PlanState::Running;
}

}  // namespace rr
