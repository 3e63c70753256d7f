/*
 * Turns body A's joint frame towards a goal relative to body B, using one solver row per world
 * axis. Bullet asks getInfo1() for the row count, then getInfo2() for the rows, which are worked
 * out afresh from the bodies' present rotations and the last drive settings.
 */
#include "physics/slerp_drive_constraint.h"

#include <cmath>

namespace rr {

SlerpDriveConstraint::SlerpDriveConstraint(btRigidBody& a, btRigidBody& b, const btQuaternion& frameA,
                                           const btQuaternion& frameB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), frameA_(frameA), frameB_(frameB) {}

btQuaternion SlerpDriveConstraint::relative() const {
  btQuaternion fa = m_rbA.getCenterOfMassTransform().getRotation() * frameA_;
  btQuaternion fb = m_rbB.getCenterOfMassTransform().getRotation() * frameB_;
  return fb.inverse() * fa;
}

void SlerpDriveConstraint::getInfo1(btConstraintInfo1* info) {
  const bool on = (spring_ > 0 || damper_ > 0) && maxForce_ > 0;
  // With two immovable bodies no impulse could change anything, so no rows are asked for.
  const bool movable = m_rbA.getInvMass() > 0 || m_rbB.getInvMass() > 0;
  info->m_numConstraintRows = on && movable ? 3 : 0;
  info->nub = 0;
}

void SlerpDriveConstraint::getInfo2(btConstraintInfo2* info) {
  const btScalar h = 1 / info->fps;
  const btScalar k = spring_, c = damper_;
  const btScalar denom = h * k + c;

  // World rotation taking A's joint frame from where the drive wants it to where it is.
  btQuaternion fa = m_rbA.getCenterOfMassTransform().getRotation() * frameA_;
  btQuaternion fb = m_rbB.getCenterOfMassTransform().getRotation() * frameB_;
  btQuaternion wanted = fb * goal_;
  btQuaternion err = fa * wanted.inverse();
  // `q` and `-q` are the same rotation; a `w` of -0.5 reads as 240 degrees, its negative as 120.
  if (err.w() < 0) err = -err;  // the short way round
  btVector3 v(err.x(), err.y(), err.z());
  const btScalar s = v.length();
  btVector3 e(0, 0, 0);
  // Near zero the axis has no usable direction, so the error stays zero.
  if (s > btScalar(1e-9)) {
    const btScalar angle = 2 * std::atan2(s, err.w());
    e = v * (angle / s);
  }

  // Row limits are impulses, hence force times step: 100 over 0.02 s allows 2.
  const btScalar limit = std::isinf(maxForce_) ? SIMD_INFINITY : maxForce_ * h;
  const btMatrix3x3& ia = m_rbA.getInvInertiaTensorWorld();
  const btMatrix3x3& ib = m_rbB.getInvInertiaTensorWorld();
  for (int row = 0; row < 3; ++row) {
    btVector3 axis(0, 0, 0);
    axis[row] = 1;
    const int at = row * info->rowskip;
    for (int i = 0; i < 3; ++i) {
      info->m_J1angularAxis[at + i] = axis[i];
      info->m_J2angularAxis[at + i] = -axis[i];
    }
    const btScalar invMass = axis.dot(ia * axis) + axis.dot(ib * axis);
    if (invMass <= SIMD_EPSILON || denom <= 0) {
      info->m_constraintError[at] = 0;
      info->cfm[at] = 0;
      info->m_lowerLimit[at] = 0;
      info->m_upperLimit[at] = 0;
      continue;
    }
    // The error points from goal to present pose, so the minus drives A back. With h = 0.02, k =
    // 100 and c = 2, `denom` is 4 and an error of 0.1 rad asks for -2.5 rad/s.
    info->m_constraintError[at] = -(k / denom) * e[row];
    info->cfm[at] = (1 / (h * denom)) / invMass;
    info->m_lowerLimit[at] = -limit;
    info->m_upperLimit[at] = limit;
  }
}

}  // namespace rr
