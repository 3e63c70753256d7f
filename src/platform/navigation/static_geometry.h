#pragma once
// The triangles a navigation mesh is baked from: every static collider of a scene (solid,
// switched on, and not part of a rigid body, kinematic or not, since those move), in world
// space. Spheres and capsules become coarse closed shapes; walking on them is rare.
#include <cstdint>

#include "navigation/nav_mesh.h"

namespace rr {

class Collider;
class Scene;

// True for a collider the bake takes: enabled, on an active object, solid, on a layer in `layerMask`
// and with no enabled rigid body on its object or above it.
bool isStaticGeometry(const Collider& collider, uint32_t layerMask);
void appendCollider(const Collider& collider, NavMeshGeometry& out);
// The scene's static colliders, in scene order.
NavMeshGeometry collectStaticGeometry(const Scene& scene, uint32_t layerMask);

}  // namespace rr
