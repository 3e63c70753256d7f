#pragma once
// Conversions between our math types and Bullet's. Both use the same quaternion layout
// and product, so values map one to one. Physics sources only.
#include <btBulletDynamicsCommon.h>

#include "core/math.h"

namespace rr {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform toBt(Vec3 p, Quat q) { return btTransform(toBt(q.normalized()), toBt(p)); }

}  // namespace rr
