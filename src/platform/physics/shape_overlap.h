#pragma once
// Whether collision shapes share any volume: what trigger volumes and overlap queries need.
// Bullet's narrow phase answers that too, but it works out contact points and, for shapes
// deep inside each other, penetration depths (EPA) on every child pair, which is most of a
// frame when a dozen bodies stand inside an arena-sized trigger. Here a yes or no comes
// from bounding boxes where they settle it and from GJK alone otherwise. Margins count as
// part of a shape, as they do for Bullet's contacts. Physics sources only.
#include <btBulletCollisionCommon.h>

#include <functional>

namespace rr {

// Two convex shapes at their world poses.
bool convexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb);

// Reports each pair of children (index in `a`, index in `b`) whose shapes overlap; a shape
// that is not a compound counts as the compound of itself, child 0. False, with nothing
// reported, when a child is not convex (a triangle mesh): the caller asks Bullet instead.
bool compoundOverlaps(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                      const btTransform& tb, const std::function<void(int, int)>& found);

}  // namespace rr
