/*
 * Turns speed into a distance budget each physics step and spends it walking the object from point
 * to point. onFirstFrame decides whether to start and which point comes first; after that target_,
 * direction_ and rest_ carry the journey from step to step. Play and Stop only flip the playing
 * flag, so a follower stopped midway resumes from there.
 */
#include "tween/path_follower.h"

#include "core/object.h"
#include "core/time.h"
#include "scene/reflection.h"

namespace rr {

RR_ENUM(PathLoop, {{"Once", PathLoop::Once}, {"Loop", PathLoop::Loop}, {"PingPong", PathLoop::PingPong}});

RR_REFLECT(PathFollower) {
  t.field("points", &PathFollower::points);
  t.field("speed", &PathFollower::speed);
  t.field("waitAtPoints", &PathFollower::waitAtPoints);
  t.field("loop", &PathFollower::loop);
  t.field("playOnStart", &PathFollower::playOnStart);
  t.operation("Play", &PathFollower::Play);
  t.operation("Stop", &PathFollower::Stop);
}

void PathFollower::onFirstFrame() {
  if (playOnStart && !points.empty()) playing_ = true;
  // Starting on the first point: rest there, then head for the second.
  if (points.size() > 1 && transform().localPosition() == points.front()) {
    target_ = 1;
    rest_ = waitAtPoints;
  }
}

void PathFollower::onPhysicsStep() {
  if (!playing_ || points.empty() || !(speed > 0)) return;
  float budget = speed * Time::deltaTime();
  Transform& t = transform();
  // A step may pass several points; the leftover distance carries on to the next.
  for (int guard = 0; guard < static_cast<int>(points.size()) * 2 + 2 && budget > 0; ++guard) {
    if (rest_ > 0) {
      // The step in which the rest runs out still does not move; travel resumes on the next one.
      rest_ -= Time::deltaTime();
      return;
    }
    Vec3 here = t.localPosition();
    Vec3 goal = points[static_cast<size_t>(target_)];
    float gap = distance(here, goal);
    // With speed 2 and a step of 0.5 s the budget is 1, so a gap of 4 is covered by a quarter.
    if (gap > budget) {
      t.setLocalPosition(here + (goal - here) * (budget / gap));
      return;
    }
    t.setLocalPosition(goal);
    // Coincident points use up no budget, so only the guard ends the loop for them.
    budget -= gap;
    int last = static_cast<int>(points.size()) - 1;
    int next = target_ + direction_;
    if (next < 0 || next > last) {
      if (loop == PathLoop::Once) {
        playing_ = false;
        return;
      }
      if (loop == PathLoop::Loop) {
        next = 0;
      } else {
        // With three points, going up from target 2 gives 3, so the direction flips and the next
        // target is 1.
        direction_ = -direction_;
        next = target_ + direction_;
        if (next < 0 || next > last) next = target_;  // a single point
      }
    }
    target_ = next;
    if (waitAtPoints > 0) {
      rest_ = waitAtPoints;
      return;
    }
  }
}

}  // namespace rr
