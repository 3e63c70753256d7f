/*
 * Forwards each scene query to the current PhysicsWorld, looked up afresh on every call, so no
 * caller holds on to a world. With no world the queries return false or an empty list, and the
 * gravity pair has its own answers.
 */
#include "physics/physics.h"

#include "physics/physics_world.h"

namespace rr {

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  return w && w->raycast(origin, direction, maxDistance, layerMask, triggers, hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
  RaycastHit hit;
  // The hit is thrown away, and triggers are ignored because the longer overload defaults to that.
  return raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                            QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  return w ? w->raycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

std::vector<Collider*> Physics::overlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  return w ? w->overlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

std::vector<Collider*> Physics::overlapSphereTagged(Vec3 center, float radius, std::string_view tag,
                                                   uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  // The pointer leads to this call's own parameter, so it must not be kept past the query. A null
  // pointer there means no tag filter.
  return w ? w->overlapSphere(center, radius, layerMask, triggers, &tag) : std::vector<Collider*>{};
}

bool Physics::checkSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  return w && w->checkSphere(center, radius, layerMask, triggers);
}

bool Physics::checkSphereTagged(Vec3 center, float radius, std::string_view tag, uint32_t layerMask,
                                QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  return w && w->checkSphere(center, radius, layerMask, triggers, &tag);
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::currentOrNull();
  // Without a world this is a fixed default, whatever was set before.
  return w ? w->gravity() : Vec3{0, -9.81f, 0};
}

void Physics::setGravity(Vec3 g) {
  // With no world the value is dropped, not stored for the next one.
  if (PhysicsWorld* w = PhysicsWorld::currentOrNull()) w->setGravity(g);
}

}  // namespace rr
