#pragma once
// Scene queries against the current PhysicsWorld, for game code. Without a world they find
// nothing. Layer masks are bit sets of layers (Layers::mask({"World"}), ~mask to invert).
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rr {

class Collider;
class RigidBody;
class Object;

// Whether queries see trigger colliders.
enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // nullptr for static colliders
  Object* object = nullptr;        // the collider's object
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class Physics {
 public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  // Closest hit along the ray within maxDistance (direction need not be normalised).
  // Triggers are ignored unless asked for.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = 1e30f, uint32_t layerMask = kAllLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t layerMask = kAllLayers,
                                            QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching or inside the sphere, in creation order. Triggers are included
  // unless asked not to.
  static std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
  // The same, kept to colliders whose object has the tag: what is not tagged is passed by
  // before its shape is tested, so a sight check among many bodies stays cheap.
  static std::vector<Collider*> overlapSphereTagged(Vec3 center, float radius, std::string_view tag,
                                                    uint32_t layerMask = kAllLayers,
                                                    QueryTriggers triggers = QueryTriggers::Collide);
  // Whether the two above would find anything: they stop at the first body with a part in
  // the sphere, which is all a sight check wants to know.
  static bool checkSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers,
                          QueryTriggers triggers = QueryTriggers::Collide);
  static bool checkSphereTagged(Vec3 center, float radius, std::string_view tag, uint32_t layerMask = kAllLayers,
                                QueryTriggers triggers = QueryTriggers::Collide);

  static Vec3 gravity();
  static void setGravity(Vec3 g);
};

}  // namespace rr
