#pragma once
// The slerp drive as three soft angular rows inside Bullet's solver. Each row is the
// backward-Euler spring-damper written as a constraint: with step h, spring k and
// damper c, the error feeds the right-hand side with k / (h k + c) and the row gets a
// constraint-force mixing of 1 / (h (h k + c)), scaled by the row's effective mass (the
// solver's mixing term is relative to it). Being implicit, stiff drives stay stable at
// the fixed step. Physics sources only.
#include <btBulletDynamicsCommon.h>

namespace rr {

class SlerpDriveConstraint : public btTypedConstraint {
 public:
  // `frameA` / `frameB`: rotation of each body's joint frame in its centre-of-mass frame.
  // Body B is the connected body (or the fixed body for the world); A is driven.
  SlerpDriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& frameA, const btQuaternion& frameB);

  void setFrames(const btQuaternion& frameA, const btQuaternion& frameB) {
    frameA_ = frameA;
    frameB_ = frameB;
  }
  // inverseTarget: the drive's goal as the rotation of A's joint frame relative to B's.
  void setDrive(btScalar spring, btScalar damper, btScalar maxForce, const btQuaternion& goal) {
    spring_ = spring;
    damper_ = damper;
    maxForce_ = maxForce;
    goal_ = goal;
  }
  // Rotation of A's joint frame relative to B's, now.
  btQuaternion relative() const;

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  btQuaternion frameA_, frameB_;
  btQuaternion goal_ = btQuaternion::getIdentity();
  btScalar spring_ = 0, damper_ = 0, maxForce_ = SIMD_INFINITY;
};

}  // namespace rr
