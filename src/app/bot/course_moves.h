#pragma once
// What every course plan needs, for the plans of course_first_plans.cpp and course_plan.cpp:
// - `CoursePlan`: a base that reads the outcome off the screen (win panel: won, fail panel:
//   lost), closes the warning panel, counts falls, notices a respawn at a flag, and gives
//   the way home; a level's plan only writes `play`, one frame at a time.
// - `push`: a straight walk to a point (the course has no navigation mesh to plan on),
//   slowing down near it; `standsOn`: the body is on top of a platform's box.
// - `Jumper`: one jump press at a time, never two before the first has landed.
// - `Arms`: both hands held (the mouse buttons, "Fire1" and "Fire2") or let go.
// - `Carrier`: picks a block off where it lies with both hands and carries it along lanes
//   to a place, setting it down there; everything from the positions seen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot/plan.h"

namespace rr {

// The stick pushed from `from` towards `goal`: `amount` far off, less within the last metre
// and a half so the body does not overshoot; true (and the stick centred) within `arrive`
// (flat distance). Nearly straight ahead is pushed straight ahead, which the body walks at
// its full speed.
bool push(BotContext& ctx, Vec3 from, Vec3 goal, float arrive, float amount = 1);

// The body stands on the top of `box` (inside its edges by `margin`, above its top).
bool standsOn(Vec3 body, const Senses::Box& box, float margin = 0.1f);

// Jump presses (Space held for a few frames), spaced so that one jump is over before the
// next is asked for.
class Jumper {
 public:
  // Presses Space unless a press was made less than `gap` seconds ago; true when pressed.
  bool jump(BotContext& ctx, double gap = 0.8);
  // Every frame: lets go of Space once the press is long enough.
  void tick(BotContext& ctx);
  void reset() { last_ = -100, down_ = false; }

 private:
  double last_ = -100;
  bool down_ = false;
};

// Both hands: held reaches out and grabs what they touch, let go drops it.
class Arms {
 public:
  void hold(BotContext& ctx);
  void release(BotContext& ctx);
  bool held() const { return held_; }
  void reset() { held_ = false; }

 private:
  bool held_ = false;
};

// Carries one block to a place. Each frame it looks where the block is: lying away from
// the body, it walks to the block's lower-z side (the body faces +z, along the view of a
// course level) and on into it with the hands out, looking down for one on the ground; once
// the block moves with the body it walks the lanes to the place and lets go over it, then
// backs off. `step` says when the block lies on the place and the body is clear of it.
class Carrier {
 public:
  struct Job {
    std::string block;            // path of the block
    Vec3 place;                   // where it goes (on the ground)
    float within = 0.35f;         // close enough to the place
    std::vector<float> lanes;     // x of the lanes through a row of obstacles
    float rowZ = 0;               // the row's middle along z
    float rowHalf = 0;            // and its half depth
  };

  // Placed: let go on the place, the body still backing off; Done: clear of it; Lost: the
  // block is gone from the screen.
  enum class State { Fetching, Carrying, Placed, Done, Lost };

  // A new job; the look stays as it is.
  void begin(const Job& job);
  // Looks level again (the last job done).
  void lookLevel(BotContext& ctx);
  State step(BotContext& ctx, Vec3 body, Arms& arms);
  State state() const { return state_; }

 private:
  bool carried(Vec3 body, Vec3 block) const;
  void look(BotContext& ctx, bool down);
  // The next point on the way to `goal` that crosses the row only along a lane; `ahead` is
  // how far in front of the body what it carries reaches.
  Vec3 laneTowards(Vec3 body, Vec3 goal, float ahead) const;

  Job job_;
  State state_ = State::Fetching;
  double releasedAt_ = -1;
  int heldFrames_ = 0;
  std::optional<Vec3> rest_;
  bool lookingDown_ = false;
};

// A course level: the outcome, the warning and the falls are handled here (after a fall the
// hands let go, and while the body lies down nothing is pushed); `play` is called for
// every other frame with the body's position.
class CoursePlan : public Plan {
 public:
  // `panelLevel` counts from 1, as the level panel does; the level object is
  // "Level<panelLevel - 1>(Clone)".
  explicit CoursePlan(int panelLevel);
  std::string name() const override { return "course level " + std::to_string(panelLevel_); }
  void start(BotContext& ctx) override;
  PlanState step(BotContext& ctx) override;
  double timeLimit() const override { return 200; }
  std::vector<std::string> homeButtons() const override;

 protected:
  virtual void begin(BotContext&) {}
  virtual void play(BotContext& ctx, Vec3 body) = 0;
  // The path of a part of this level's object: part("Ferry") is "Level0(Clone)/Ferry".
  std::string part(std::string_view name) const;
  // A part's box; a level without that part is a broken level, so the plan gives up.
  std::optional<Senses::Box> boxOf(BotContext& ctx, std::string_view name) const;
  // True on the frame the body was put back at a flag after a fall.
  bool respawned() const { return respawned_; }

  Jumper jumper_;
  Arms arms_;

 private:
  int panelLevel_;
  FallWatch falls_;
  std::optional<Vec3> last_;
  bool respawned_ = false;
  double warningAt_ = -100;
};

}  // namespace rr
