#pragma once
// The Bullet world with swept-sphere motion clamping for bodies of any shape. Bullet clamps
// only bodies whose own shape is convex, and ours are compounds (a body is the compound of
// its colliders), so a fast crate would cross a limb between two steps. Here each body that
// moves farther in a step than its CCD threshold sweeps its CCD sphere along the step and
// stops where it first meets something it can collide with and is closing on; the contact
// is then made and resolved at the next step, as Bullet does for convex shapes.
// Physics sources only.
#include <btBulletDynamicsCommon.h>

namespace rr {

class ContinuousWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void integrateTransforms(btScalar timeStep) override;
};

}  // namespace rr
