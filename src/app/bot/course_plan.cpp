#include "app/bot/course_plan.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/course_first_plans.h"
#include "app/bot/course_moves.h"

namespace rr {

namespace {

// Levels 5 and 6 are long: each is played as a row of stages, one after the other, each
// going on until what is seen says it is done (the body at a place, the ferry in, a block
// come away with the hands, the gate up, nobody left in the yard).

struct View {
  BotContext& ctx;
  Vec3 body;
  double now;
  Arms& arms;
  Jumper& jumper;
};

// A stage: called every frame until it returns true; its state lives in its closure.
using Stage = std::function<bool(View&)>;
using Test = std::function<bool(View&)>;

// Every level runs along +z from its start; the path's middle is x = 0.
constexpr Vec3 kAhead{0, 0, 1};

bool near(float a, float b, float within) { return std::fabs(a - b) < within; }

std::optional<Vec3> seen(View& v, const std::string& path) { return v.ctx.senses.position(path); }
// A position that must be there; a missing one reads as far away.
Vec3 at(View& v, const std::string& path) { return seen(v, path).value_or(Vec3{1e6f, 1e6f, 1e6f}); }

Stage walkTo(float x, float z, float amount = 1, float arrive = 0.25f) {
  return [=](View& v) { return push(v.ctx, v.body, {x, v.body.y, z}, arrive, amount); };
}

// Along `direction` until `done`; the stick stays as it is for what comes next (a jump).
Stage walkUntil(Vec3 direction, float amount, Test done) {
  return [=](View& v) {
    if (done(v)) return true;
    push(v.ctx, v.body, v.body + direction * 5, 0, amount);
    return false;
  };
}

// Towards the object at `path` as it is seen now, until `done`.
Stage walkToward(std::string path, float amount, Test done) {
  return [=](View& v) {
    if (done(v)) return true;
    if (auto p = seen(v, path))
      push(v.ctx, v.body, *p, 0, amount);
    else
      v.ctx.hands.stop();
    return false;
  };
}

Stage waitUntil(Test done) {
  return [=](View& v) {
    v.ctx.hands.stop();
    return done(v);
  };
}

// The rhythm of a grab or a drop, not where things are.
Stage pause(double seconds) {
  auto since = std::make_shared<double>(-1);
  return [=](View& v) {
    v.ctx.hands.stop();
    if (*since < 0) *since = v.now;
    return v.now - *since >= seconds;
  };
}

Stage hands(bool held) {
  return [=](View& v) {
    held ? v.arms.hold(v.ctx) : v.arms.release(v.ctx);
    return true;
  };
}

Stage sequence(std::vector<Stage> list) {
  auto next = std::make_shared<size_t>(0);
  auto all = std::make_shared<std::vector<Stage>>(std::move(list));
  return [=](View& v) {
    while (*next < all->size() && (*all)[*next](v)) ++*next;
    return *next >= all->size();
  };
}

// The stage `make` makes, made and played again while `worked` says it did not work, at
// most `tries` times in all; then on either way.
Stage retry(std::function<Stage()> make, Test worked, int tries = 3) {
  struct State {
    Stage run;
    int made = 0;
  };
  auto state = std::make_shared<State>();
  return [=](View& v) {
    if (!state->run) {
      state->run = make();
      ++state->made;
    }
    if (!state->run(v)) return false;
    if (worked(v) || state->made >= tries) return true;
    state->run = nullptr;
    return false;
  };
}

// Has come to rest: moved less than a few millimetres for ten frames.
Test settled(std::string path) {
  auto last = std::make_shared<std::optional<Vec3>>();
  auto still = std::make_shared<int>(0);
  return [=](View& v) {
    auto p = seen(v, path);
    if (!p) return false;
    *still = (*last && (*p - **last).length() < 0.004f) ? *still + 1 : 0;
    *last = p;
    return *still >= 10;
  };
}

// Over the end marker at `z`; the walk onto the podium does the rest.
Stage finish(float z) { return walkTo(0, z + 0.8f, 1, 0.3f); }

// A ferry between `nearZ` and `farZ`: at the edge until it has come in (seen away first,
// so that it is boarded as it arrives, not as it leaves), on board, and off at the far side.
Stage ferry(std::string path, float nearZ, float farZ, float edgeZ, float boardZ) {
  return sequence({
      walkTo(0, edgeZ, 0.6f, 0.2f),
      waitUntil([=](View& v) { return !near(at(v, path).z, nearZ, 1); }),
      waitUntil([=](View& v) { return near(at(v, path).z, nearZ, 0.02f); }),
      walkTo(0, boardZ, 0.6f, 0.15f),
      waitUntil([=](View& v) { return near(at(v, path).z, farZ, 0.02f); }),
  });
}

// One block from its stand to its plate. The stands stand in a row in front of the plates:
// back from the stand, along `lane` (between or beside the stands) and up to the plate;
// `back` is the lane the way there takes from the last plate. Fetched again when it did
// not come away with the hands.
Stage carryBlock(const std::string& prefix, int n, float standX, float standZ, float plateX, float plateZ, float lane,
                 std::optional<float> back) {
  const std::string block = prefix + "Block" + std::to_string(n);
  struct State {
    Stage run;
    bool again = false;
    int tries = 0;
  };
  auto state = std::make_shared<State>();
  auto make = [=]() {
    std::vector<Stage> list{hands(true)};
    if (back) {
      list.push_back(walkTo(*back, plateZ - 3, 0.8f, 0.3f));
      list.push_back(walkTo(*back, standZ - 2, 0.8f, 0.3f));
    }
    list.push_back(walkTo(standX, standZ - 2, 0.8f, 0.3f));
    list.push_back(walkTo(standX, standZ - 0.7f, 0.6f, 0.1f));
    list.push_back(pause(0.3));
    list.push_back(walkTo(standX, standZ - 1.4f, 0.6f, 0.2f));
    // Held: it came back with the body.
    list.push_back([=](View& v) {
      if (flatDistance(at(v, block), v.body) > 1.2f) state->again = true;
      return true;
    });
    list.push_back(walkTo(lane, standZ - 1.4f, 0.6f, 0.2f));
    list.push_back(walkTo(lane, plateZ - 1.8f, 0.6f, 0.2f));
    list.push_back(walkTo(plateX, plateZ - 1.8f, 0.6f, 0.2f));
    list.push_back(walkTo(plateX, plateZ - 0.7f, 0.6f, 0.2f));
    list.push_back(pause(0.6));
    list.push_back(hands(false));
    list.push_back(pause(0.8));
    list.push_back(walkTo(plateX, plateZ - 2, 0.6f, 0.2f));
    return sequence(std::move(list));
  };
  return [=](View& v) {
    if (!state->run) {
      // Already on its plate (the level played again from a flag): left where it is.
      auto b = seen(v, block);
      if (b && near(b->x, plateX, 0.6f) && near(b->z, plateZ, 0.6f) && b->y < 0.6f) return true;
      state->run = make();
    }
    const bool done = state->run(v);
    if (state->again && state->tries < 3) {
      state->again = false;
      ++state->tries;
      state->run = make();
      return false;
    }
    return done;
  };
}

// The three blocks to their plates, then through the gate between the plates. Stands at
// `standZ` (blocks 2, 3 and 1 from left to right), plates at `plateZ` (1, 2, 3).
Stage threeBlocks(const std::string& prefix, float standZ, float plateZ) {
  return sequence({
      walkTo(0, standZ - 4, 0.8f, 0.3f),
      // Block 1 the long way, outside the right stand; the others along the lanes.
      carryBlock(prefix, 1, 2.6f, standZ, -2.6f, plateZ, 3.8f, std::nullopt),
      carryBlock(prefix, 3, 0, standZ, 2.6f, plateZ, 1.3f, -1.3f),
      carryBlock(prefix, 2, -2.6f, standZ, 0, plateZ, -1.3f, 1.3f),
  });
}

// The gate is up once its leaf has risen above a body's height.
Test gateUp(const std::string& prefix) {
  const std::string leaf = prefix + "Door/Leaf";
  return [=](View& v) { return at(v, leaf).y > 2.6f; };
}

Stage throughGate(const std::string& prefix, float plateZ, float doorZ) {
  return sequence({
      walkTo(1.3f, plateZ - 1.5f, 0.8f, 0.2f),
      waitUntil(gateUp(prefix)),
      walkTo(1.3f, doorZ - 1, 0.8f, 0.2f),
      walkTo(0, doorZ + 2.5f, 0.8f, 0.2f),
  });
}

// Stand just short of the ram's lane (4.5 m deep about `ramZ`): the enemies come for the
// body, stop within reach of it, in the lane, and the ram's next pass beats them. Done
// once none of them is seen. The yard wakes its enemies when the body steps in, and a
// part of the body that steps out again can put one back to sleep; one that keeps away
// for a while is woken by stepping out of the yard to (`outX`, `outZ`) and back in.
Stage lureIntoRam(const std::string& prefix, float ramZ, float outX, float outZ, std::vector<std::string> enemies) {
  struct State {
    int phase = 0;  // 0 to the spot, 1 waiting there, 2 out of the yard
    double since = 0;
  };
  auto state = std::make_shared<State>();
  const Stage toSpot = walkTo(0, ramZ - 2.8f, 0.8f, 0.2f);
  const Stage out = walkTo(outX, outZ, 0.8f, 0.3f);
  return [=](View& v) {
    bool left = false;
    for (const std::string& e : enemies) left = left || v.ctx.senses.shown(prefix + e);
    if (!left && state->phase != 2) {
      v.ctx.hands.stop();
      return true;
    }
    switch (state->phase) {
      case 0:
        if (toSpot(v)) {
          state->phase = 1;
          state->since = v.now;
        }
        break;
      case 1:
        v.ctx.hands.stop();
        if (v.now - state->since > 12) state->phase = 2;
        break;
      default:
        if (out(v)) state->phase = 0;
        break;
    }
    return false;
  };
}

// Over the ram's lane while the ram rests at one end of it.
Stage crossRam(const std::string& prefix, float ramZ, float x) {
  const std::string ram = prefix + "Ram";
  return sequence({
      waitUntil([=](View& v) { return std::fabs(at(v, ram).x) > 5.3f; }),
      walkTo(x, ramZ + 4, 1, 0.3f),
  });
}

// The crane: on its container with the hands out, into the button on the cliff face; up,
// and off onto the ledge.
Stage crane(const std::string& prefix, float containerZ) {
  const std::string container = prefix + "Crane/Container";
  return sequence({
      walkTo(0, containerZ - 2.5f, 1, 0.3f),
      hands(true),
      walkUntil(kAhead, 0.6f, [=](View& v) { return at(v, container).y > -0.2f; }),
      waitUntil([=](View& v) { return at(v, container).y > 3.74f; }),
      hands(false),
  });
}

// A part of a level's play: from where along the course it is played (a flag the body is
// put back at after a fall starts the first leg at or before it), and when it is found
// already done then.
struct Leg {
  float fromZ;
  Stage stage;
  Test done = [](View&) { return false; };
};

constexpr float kFromStart = -1e9f;

// Level 5: the crate broken for its ball, the ball to the hoop, the enemy into the ram,
// the peaks.
std::vector<Leg> ballAndRam(const std::string& p) {
  const std::string crate = p + "Crate", ball = "Ball(Clone)", panel = p + "SlideDoor/Panel";
  auto gateOpen = [=](View& v) { return at(v, panel).x > 3.1f; };
  return {
      {kFromStart,
       sequence({
           // Right of the flag's pole, then into the crate with the hands out: the right one
           // breaks it.
           walkTo(-1.4f, 11.8f, 1, 0.3f),
           walkTo(-2.5f, 12.6f, 0.6f, 0.2f),
           hands(true),
           walkUntil(kAhead, 1, [=](View& v) { return !v.ctx.senses.shown(crate) || v.body.z > 14.2f; }),
           // The ball pops up and comes down in the stand's tray, or straight into the hands.
           waitUntil([=, rest = settled(ball)](View& v) {
             const bool still = rest(v);
             return seen(v, ball) && (still || flatDistance(at(v, ball), v.body) < 0.9f);
           }),
           // The hands take it: it comes away with the body.
           retry(
               [=] {
                 return sequence({
                     walkToward(ball, 0.3f, [=](View& v) { return flatDistance(at(v, ball), v.body) < 0.6f; }),
                     pause(0.5),
                     walkTo(-2.5f, 13.4f, 0.5f, 0.2f),
                 });
               },
               [=](View& v) { return flatDistance(at(v, ball), v.body) < 1.0f; }),
           // Into the hoop under its rim, at the height the hands hold it.
           retry(
               [=] {
                 return sequence({
                     walkTo(2.8f, 17, 0.8f, 0.2f),
                     walkUntil(kAhead, 0.4f, [=](View& v) { return gateOpen(v) || v.body.z > 19.4f; }),
                     pause(1.0),
                 });
               },
               gateOpen),
       }),
       gateOpen},
      // Through the side of the gate the panel left open.
      {kFromStart, sequence({hands(false), walkTo(-1.3f, 21, 0.8f, 0.2f), walkTo(-1.3f, 26.5f, 0.8f, 0.2f)})},
      {26, lureIntoRam(p, 31, -1.3f, 23.6f, {"Enemy1"})},
      {26, crossRam(p, 31, 0)},
      {36, finish(60)},
  };
}

// Level 6: the ferry, the three blocks and their gate, two enemies and the ram, the crane
// and the ridge.
std::vector<Leg> everything(const std::string& p) {
  return {
      {kFromStart, ferry(p + "Ferry", 12.05f, 31.95f, 9.0f, 12.3f)},
      {33, threeBlocks(p, 40, 47), gateUp(p)},
      {33, throughGate(p, 47, 51)},
      {52, lureIntoRam(p, 58, 0, 50.2f, {"Enemy1", "Enemy2"})},
      {52, crossRam(p, 58, 0.5f)},
      {61, crane(p, 72.5f)},
      {76, finish(100)},
  };
}

class StagedCoursePlan : public CoursePlan {
 public:
  using Make = std::vector<Leg> (*)(const std::string& prefix);
  StagedCoursePlan(int panelLevel, Make make, std::vector<std::string> enemies, double limit)
      : CoursePlan(panelLevel), make_(make), enemies_(std::move(enemies)), limit_(limit) {}
  double timeLimit() const override { return limit_; }

 protected:
  void begin(BotContext&) override {
    legs_ = make_(part(""));
    next_ = 0;
    enemySeen_.assign(enemies_.size(), false);
  }

  // Put back at a flag: the legs are made afresh and played from the flag's one on,
  // past those found done.
  void rejoin(View& view) {
    legs_ = make_(part(""));
    float from = kFromStart;
    for (const Leg& l : legs_)
      if (l.fromZ <= view.body.z + 0.5f) from = std::max(from, l.fromZ);
    next_ = 0;
    while (next_ < legs_.size() && legs_[next_].fromZ < from) ++next_;
    while (next_ < legs_.size() && legs_[next_].done(view)) ++next_;
  }

  void play(BotContext& ctx, Vec3 body) override {
    // An enemy seen standing and then gone from the screen was beaten.
    for (size_t i = 0; i < enemies_.size(); ++i) {
      const bool shown = ctx.senses.shown(part(enemies_[i]));
      if (shown) enemySeen_[i] = true;
      if (enemySeen_[i] && !shown) {
        enemySeen_[i] = false;
        ++ctx.tally.kills;
      }
    }
    View view{ctx, body, ctx.senses.time(), arms_, jumper_};
    if (respawned()) rejoin(view);
    while (next_ < legs_.size() && legs_[next_].stage(view)) ++next_;
    // All done and no win yet: the walk onto the podium is on.
    if (next_ >= legs_.size()) ctx.hands.stop();
  }

 private:
  Make make_;
  std::vector<std::string> enemies_;
  double limit_;
  std::vector<Leg> legs_;
  size_t next_ = 0;
  std::vector<bool> enemySeen_;
};

}  // namespace

std::unique_ptr<Plan> makeCoursePlan(int level) {
  if (level >= 1 && level <= 4) return makeFirstCoursePlan(level);
  if (level == 5) return std::make_unique<StagedCoursePlan>(5, ballAndRam, std::vector<std::string>{"Enemy1"}, 200);
  if (level == 6)
    return std::make_unique<StagedCoursePlan>(6, everything, std::vector<std::string>{"Enemy1", "Enemy2"}, 240);
  return nullptr;
}

}  // namespace rr
