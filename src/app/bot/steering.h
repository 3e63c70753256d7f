#pragma once
// Walking to a place on the navigation mesh: a path of corners from the body to the
// goal, planned again when the goal moves or the body strays, and the stick pushed
// towards the next corner.
#include <optional>
#include <vector>

#include "core/math.h"

namespace rr {

class Hands;

class Steering {
 public:
  // Pushes the stick from `from` towards `goal`; true once within `arrive` metres (the
  // stick is then centred). Where the mesh has no way to the goal it walks to the end of
  // the way there is, never past it; with no mesh at all, straight at the goal.
  bool walkTo(Hands& hands, Vec3 from, Vec3 goal, float arrive = 0.5f);
  // A straight push along `direction`, as long as the ground a step ahead is on the mesh
  // (no walking off a pier); false, with the stick centred, where it is not.
  bool walkOn(Hands& hands, Vec3 from, Vec3 direction, float amount);
  // Forgets the path (a new level, a new goal far from the old one).
  void reset();
  const std::vector<Vec3>& corners() const { return corners_; }

 private:
  void plan(Vec3 from, Vec3 goal);

  std::vector<Vec3> corners_;
  size_t next_ = 0;
  std::optional<Vec3> goal_;
  int sincePlan_ = 0;
  bool partial_ = false;
  bool meshed_ = false;
};

// The mesh point within `within` metres of `p`; nothing when the place is off the mesh
// (in the water, in the air) or there is no mesh.
std::optional<Vec3> onMesh(Vec3 p, float within);

// Flat distance (x and z) between two points.
float flatDistance(Vec3 a, Vec3 b);

}  // namespace rr
