#pragma once
// Moves its object along a path of points at a steady speed, once, round and round, or
// back and forth, waiting at each point if asked. It moves the transform in the physics
// step, so a kinematic body on the object follows and what is parented to it rides along.
#include <vector>

#include "core/component.h"
#include "core/math.h"

namespace rr {

enum class PathLoop { Once, Loop, PingPong };

class PathFollower : public Component {
 public:
  std::vector<Vec3> points;  // positions in the parent's space (the world's for a root)
  float speed = 1;           // metres per second
  float waitAtPoints = 0;    // seconds of rest at each point
  PathLoop loop = PathLoop::PingPong;
  bool playOnStart = true;

  void Play() { playing_ = true; }
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  // The point it is heading for.
  int target() const { return target_; }

 protected:
  void onFirstFrame() override;
  void onPhysicsStep() override;

 private:
  bool playing_ = false;
  int target_ = 0;
  int direction_ = 1;
  float rest_ = 0;  // seconds of rest left at the point just reached
};

}  // namespace rr
