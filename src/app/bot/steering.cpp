#include "app/bot/steering.h"

#include <cmath>

#include "app/bot/hands.h"
#include "navigation/nav_mesh.h"

namespace rr {

float flatDistance(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  d.y = 0;
  return d.length();
}

std::optional<Vec3> onMesh(Vec3 p, float within) {
  NavMeshHit hit;
  if (NavMesh::samplePosition(p, hit, within) && hit.hit) return hit.position;
  return std::nullopt;
}

void Steering::reset() {
  corners_.clear();
  next_ = 0;
  goal_.reset();
  sincePlan_ = 0;
}

void Steering::plan(Vec3 from, Vec3 goal) {
  corners_.clear();
  next_ = 0;
  goal_ = goal;
  sincePlan_ = 0;
  partial_ = false;
  meshed_ = NavMesh::current() != nullptr;
  NavMeshPath path;
  if (NavMesh::calculatePath(from, goal, path) && path.status != NavMeshPathStatus::Invalid) {
    corners_ = path.corners;
    partial_ = path.status == NavMeshPathStatus::Partial;
  }
  // The path starts where the body stands.
  if (!corners_.empty()) next_ = 1;
}

bool Steering::walkOn(Hands& hands, Vec3 from, Vec3 direction, float amount) {
  direction.y = 0;
  const float l = direction.length();
  if (l < 1e-4f) {
    hands.stop();
    return false;
  }
  // Looked for at the feet: `from` is the hips, 0.9 m up.
  if (NavMesh::current() && !onMesh(from + direction / l * 0.8f - Vec3{0, 0.9f, 0}, 0.5f)) {
    hands.stop();
    return false;
  }
  hands.walk(direction, amount);
  return true;
}

bool Steering::walkTo(Hands& hands, Vec3 from, Vec3 goal, float arrive) {
  if (flatDistance(from, goal) <= arrive) {
    hands.stop();
    return true;
  }
  // Plan again when the goal moved a metre, every second of frames, or when the path ran out.
  ++sincePlan_;
  if (!goal_ || flatDistance(*goal_, goal) > 1 || sincePlan_ > 50 || next_ >= corners_.size()) plan(from, goal);
  while (next_ < corners_.size() && flatDistance(from, corners_[next_]) < 0.4f) ++next_;
  Vec3 target = goal;
  if (next_ < corners_.size()) {
    target = corners_[next_];
  } else if (meshed_ && (partial_ || corners_.empty())) {
    // As far as the mesh goes: beyond is water or a drop.
    hands.stop();
    return false;
  }
  hands.walk(target - from, 1);
  return false;
}

}  // namespace rr
