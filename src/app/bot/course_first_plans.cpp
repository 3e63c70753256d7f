#include "app/bot/course_first_plans.h"

#include <cmath>

#include "app/bot/course_moves.h"

namespace rr {

namespace {

// Runs forward over a row of pads along +z, jumping from the far edge of one to the next
// where there is a gap; true once the body stands within `arrive` of `goal`.
bool runPads(BotContext& ctx, Jumper& jumper, Vec3 body, const std::vector<Senses::Box>& pads, Vec3 goal,
             float arrive) {
  for (size_t i = 0; i + 1 < pads.size(); ++i) {
    const Senses::Box& here = pads[i];
    const Senses::Box& next = pads[i + 1];
    const bool gap = next.min.z > here.max.z + 0.3f || next.max.y > here.max.y + 0.3f;
    if (gap && standsOn(body, here, 0) && body.z > here.max.z - 1.1f) jumper.jump(ctx);
  }
  return push(ctx, body, goal, arrive, 1);
}

// The end marker walks the body to the podium by itself: past it, hands off.
bool pastFinish(Vec3 body, const std::optional<Senses::Box>& marker) {
  return marker && body.z > marker->min.z;
}

// ---- course level 0: the walk, two gaps and the ferry -----------------------------------

class WalkAndFerry : public CoursePlan {
 public:
  WalkAndFerry() : CoursePlan(1) {}

 protected:
  void play(BotContext& ctx, Vec3 body) override {
    auto start = boxOf(ctx, "Start"), stepPad = boxOf(ctx, "Step"), island = boxOf(ctx, "Island");
    auto ferry = boxOf(ctx, "Ferry"), landing = boxOf(ctx, "Landing"), goal = boxOf(ctx, "L0Goal");
    auto marker = ctx.senses.box(part("L0EndMarker"));
    if (!start || !stepPad || !island || !ferry || !landing || !goal) {
      ctx.hands.stop();
      return;
    }
    if (pastFinish(body, marker)) {
      ctx.hands.stop();
      return;
    }
    if (standsOn(body, *ferry, 0.2f)) {
      // Ride still; off at the far side once the ferry is there.
      if (ferry->max.z >= landing->min.z - 0.3f)
        push(ctx, body, {0, body.y, landing->centre().z}, 0.2f);
      else
        push(ctx, body, ferry->centre(), 0.6f, 0.4f);
      return;
    }
    if (body.z > landing->min.z - 0.5f) {
      push(ctx, body, {0, body.y, goal->centre().z + 2}, 0.2f);
      return;
    }
    // On the pads before the ferry.
    const Vec3 edge{0, body.y, island->max.z - 0.8f};
    if (body.z < edge.z - 0.4f) {
      runPads(ctx, jumper_, body, {*start, *stepPad, *island}, edge, 0.3f);
      return;
    }
    // At the island's end: on board while the ferry waits at this side.
    if (ferry->min.z <= island->max.z + 0.3f)
      push(ctx, body, ferry->centre(), 0.3f, 0.7f);
    else
      push(ctx, body, edge, 0.3f, 0.5f);
  }
};

// ---- course level 1: the ferry over the gorge, the lift up the cliff --------------------

class FerryAndLift : public CoursePlan {
 public:
  FerryAndLift() : CoursePlan(2) {}

 protected:
  void play(BotContext& ctx, Vec3 body) override {
    auto start = boxOf(ctx, "Start"), ferry = boxOf(ctx, "Ferry"), shore = boxOf(ctx, "Shore");
    auto lift = boxOf(ctx, "Lift"), plateau = boxOf(ctx, "Plateau"), goal = boxOf(ctx, "L1Goal");
    auto marker = ctx.senses.box(part("L1EndMarker"));
    if (!start || !ferry || !shore || !lift || !plateau || !goal) {
      ctx.hands.stop();
      return;
    }
    if (pastFinish(body, marker)) {
      ctx.hands.stop();
      return;
    }
    if (standsOn(body, *lift, 0.2f)) {
      // Up with it, and off onto the plateau once it is at the top.
      if (lift->max.y >= plateau->max.y - 0.1f)
        push(ctx, body, {0, body.y, plateau->centre().z}, 0.2f);
      else
        push(ctx, body, lift->centre(), 0.4f, 0.3f);
      return;
    }
    if (body.y > plateau->max.y - 0.3f && body.z > lift->min.z) {
      push(ctx, body, {0, body.y, goal->centre().z + 2}, 0.2f);
      return;
    }
    if (standsOn(body, *ferry, 0.2f)) {
      if (ferry->max.z >= shore->min.z - 0.3f)
        push(ctx, body, {0, body.y, shore->centre().z}, 0.2f);
      else
        push(ctx, body, ferry->centre(), 0.6f, 0.4f);
      return;
    }
    if (body.z > shore->min.z - 0.5f) {
      // On the shore: on the lift while it is down here.
      const Vec3 wait{0, body.y, lift->min.z - 0.8f};
      if (lift->max.y <= shore->max.y + 0.1f)
        push(ctx, body, lift->centre(), 0.3f, 0.6f);
      else
        push(ctx, body, wait, 0.3f, 0.6f);
      return;
    }
    const Vec3 edge{0, body.y, start->max.z - 0.8f};
    if (ferry->min.z <= start->max.z + 0.3f && body.z > edge.z - 1.5f)
      push(ctx, body, ferry->centre(), 0.3f, 0.7f);
    else
      push(ctx, body, edge, 0.3f);
  }
};

}  // namespace

std::unique_ptr<Plan> makeFirstCoursePlan(int level) {
  switch (level) {
    case 1:
      return std::make_unique<WalkAndFerry>();
    case 2:
      return std::make_unique<FerryAndLift>();
    default:
      return nullptr;
  }
}

}  // namespace rr
