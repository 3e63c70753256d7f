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
bool pastFinish(Vec3 body, const std::optional<Vec3>& marker) {
  return marker && body.z > marker->z - 0.3f;
}

// ---- course level 0: the walk, two gaps and the ferry -----------------------------------

class WalkAndFerry : public CoursePlan {
 public:
  WalkAndFerry() : CoursePlan(1) {}

 protected:
  void play(BotContext& ctx, Vec3 body) override {
    auto start = boxOf(ctx, "Start"), stepPad = boxOf(ctx, "Step"), island = boxOf(ctx, "Island");
    auto ferry = boxOf(ctx, "Ferry"), landing = boxOf(ctx, "Landing"), goal = boxOf(ctx, "L0Goal");
    auto marker = ctx.senses.position(part("L0EndMarker"));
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
    auto marker = ctx.senses.position(part("L1EndMarker"));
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

// ---- course level 2: three blocks carried to their plates, then the gate ----------------

class ThreeBlocks : public CoursePlan {
 public:
  ThreeBlocks() : CoursePlan(3) {}

 protected:
  void begin(BotContext&) override { current_ = -1; }

  void play(BotContext& ctx, Vec3 body) override {
    auto start = boxOf(ctx, "Start"), leaf = boxOf(ctx, "Door/Leaf"), beyond = boxOf(ctx, "Beyond");
    auto goal = boxOf(ctx, "L2Goal");
    auto marker = ctx.senses.position(part("L2EndMarker"));
    if (!start || !beyond || !goal) {
      ctx.hands.stop();
      return;
    }
    if (pastFinish(body, marker)) {
      ctx.hands.stop();
      return;
    }
    if (body.z > beyond->min.z) {
      arms_.release(ctx);
      push(ctx, body, {0, body.y, goal->centre().z + 2}, 0.2f);
      return;
    }
    // The first block not lying on its plate, in the order that keeps the carried one clear
    // of the others.
    int next = -1;
    for (int n : {3, 1, 2}) {
      auto block = ctx.senses.position(part("Block" + std::to_string(n)));
      auto plate = ctx.senses.position(part("Plate" + std::to_string(n)));
      if (!block || !plate) {
        ctx.hands.stop();
        return;
      }
      if (!(flatDistance(*block, *plate) < 0.6f && block->y < plate->y + 0.6f)) {
        next = n;
        break;
      }
    }
    // The block in hand first: carried, let go and backed off from before the next one.
    const Carrier::State state = carrier_.state();
    const bool busy = current_ > 0 && state != Carrier::State::Done && state != Carrier::State::Lost;
    if (busy && next != current_) next = current_;
    if (next > 0 && (current_ != next || state == Carrier::State::Lost || state == Carrier::State::Done)) {
      Carrier::Job job;
      job.block = part("Block" + std::to_string(next));
      job.place = *ctx.senses.position(part("Plate" + std::to_string(next)));
      auto stand = boxOf(ctx, "Stand1");
      job.rowZ = stand ? stand->centre().z : 16;
      job.rowHalf = stand ? (stand->max.z - stand->min.z) / 2 : 0.4f;
      job.lanes = laneXs(ctx);
      carrier_.begin(job);
      current_ = next;
    }
    if (next > 0) {
      carrier_.step(ctx, body, arms_);
      return;
    }
    // All three on their plates: through the gate once it is up, between the plates.
    arms_.release(ctx);
    carrier_.lookLevel(ctx);
    const std::vector<float> lanes = laneXs(ctx);
    const float lane = lanes.empty() ? 0 : lanes.back();
    auto plate = ctx.senses.position(part("Plate3"));
    const float before = plate ? plate->z - 1.4f : 21.5f;
    if (std::fabs(body.x - lane) > 0.25f && body.z < before + 0.5f) {
      push(ctx, body, {lane, body.y, before}, 0.15f, 0.6f);
      return;
    }
    if (leaf && leaf->min.y < 2.2f) {
      push(ctx, body, {lane, body.y, before}, 0.2f, 0.5f);
      return;
    }
    push(ctx, body, {lane, body.y, beyond->min.z + 1.5f}, 0.3f);
  }

 private:
  // Halfway between the stands (and the plates, which stand in line with them).
  std::vector<float> laneXs(BotContext& ctx) const {
    std::vector<float> xs;
    for (auto n : {2, 3, 1}) {
      auto a = ctx.senses.position(part("Stand" + std::to_string(n)));
      if (a) xs.push_back(a->x);
    }
    std::vector<float> lanes;
    for (size_t i = 0; i + 1 < xs.size(); ++i) lanes.push_back((xs[i] + xs[i + 1]) / 2);
    return lanes;
  }

  Carrier carrier_;
  int current_ = -1;
};

// ---- course level 3: the crane worked by hand, the ridge of peaks -------------------------

class Crane : public CoursePlan {
 public:
  Crane() : CoursePlan(4) {}

 protected:
  void play(BotContext& ctx, Vec3 body) override {
    auto quay = boxOf(ctx, "Quay"), container = boxOf(ctx, "Crane/Container"), ledge = boxOf(ctx, "Ledge");
    auto goal = boxOf(ctx, "L3Goal");
    auto marker = ctx.senses.position(part("L3EndMarker"));
    auto button = ctx.senses.position(part("Button")), back = ctx.senses.position(part("BackButton"));
    if (!quay || !container || !ledge || !goal || !button) {
      ctx.hands.stop();
      return;
    }
    if (pastFinish(body, marker)) {
      ctx.hands.stop();
      return;
    }
    const bool up = container->max.y >= ledge->max.y - 0.1f;
    const bool down = container->max.y <= quay->max.y + 0.1f;
    if (body.y > ledge->max.y + 0.3f) {
      arms_.release(ctx);
      if (body.z > container->max.z) {
        // The ridge: straight down the middle, where the peaks leave a way.
        walkTheMiddle(ctx, body, goal->centre().z + 2);
      } else {
        // Up with the container: off it onto the ledge.
        push(ctx, body, {0, body.y, ledge->centre().z}, 0.2f);
      }
      return;
    }
    if (standsOn(body, *container, 0.2f)) {
      if (down) {
        // Up to the cliff with both hands out: they touch the button on its face.
        arms_.hold(ctx);
        push(ctx, body, {button->x, body.y, button->z - 0.6f}, 0.15f, 0.5f);
      } else {
        ctx.hands.stop();
      }
      return;
    }
    if (up && back) {
      // Gone up without the body: the button on the post brings it down again.
      arms_.hold(ctx);
      push(ctx, body, {back->x, body.y, back->z - 0.6f}, 0.15f, 0.5f);
      return;
    }
    if (!down) {
      arms_.release(ctx);
      push(ctx, body, {0, body.y, container->min.z - 1}, 0.3f, 0.6f);
      return;
    }
    if (flatDistance(body, container->centre()) < 4) arms_.hold(ctx);
    push(ctx, body, {0, body.y, container->centre().z}, 0.3f);
  }

 private:
  // Forward along x = 0; any drift sideways is taken out before it grows.
  static void walkTheMiddle(BotContext& ctx, Vec3 body, float z) {
    if (std::fabs(body.x) < 0.12f) {
      push(ctx, body, {body.x, body.y, z}, 0.2f, 0.7f);
      return;
    }
    push(ctx, body, {0, body.y, body.z + 1.5f}, 0.05f, 0.5f);
  }
};

}  // namespace

std::unique_ptr<Plan> makeFirstCoursePlan(int level) {
  switch (level) {
    case 1:
      return std::make_unique<WalkAndFerry>();
    case 2:
      return std::make_unique<FerryAndLift>();
    case 3:
      return std::make_unique<ThreeBlocks>();
    case 4:
      return std::make_unique<Crane>();
    default:
      return nullptr;
  }
}

}  // namespace rr
