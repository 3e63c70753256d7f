/*
 * Turns a scene's colliders into world-space triangles for the navigation mesh bake.
 * collectStaticGeometry walks the objects depth first from the roots, and each collider that
 * passes isStaticGeometry goes to appendCollider, which picks the builder for its shape. Boxes,
 * spheres and capsules are tessellated here, while mesh colliders hand over their own triangles.
 * All builders append to the one NavMeshGeometry passed down by reference.
 */
#include "navigation/static_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/object.h"
#include "core/scene.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/collider.h"
#include "physics/mesh_collider.h"
#include "physics/rigid_body.h"
#include "physics/sphere_collider.h"

namespace rr {

namespace {

// Even, so that one ring lands on the equator, where appendRounded splits the shape to fit a
// capsule's straight part.
constexpr int kRings = 6;     // latitude bands of a sphere or a capsule's caps
constexpr int kSegments = 8;  // around its axis

// Local shape points to world: the object's pose and lossy scale, as the physics layer
// and the renderer place collider shapes.
struct Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Vec3 operator()(Vec3 local) const { return position + rotation * rr::scale(local, scale); }
};

Placement placementOf(const Collider& c) {
  const Transform& t = c.object().transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

// The corners must go around the edge, as the quad is cut along a-c; given crosswise, the two
// triangles would overlap.
void addQuad(NavMeshGeometry& g, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  g.addTriangle(a, b, c);
  g.addTriangle(a, c, d);
}

void appendBox(const BoxCollider& box, NavMeshGeometry& out) {
  const int first = out.triangleCount();
  const Placement at = placementOf(box);
  const Vec3 h = box.size * 0.5f;
  // Bits 0, 1 and 2 of the index choose the + side of x, y and z: p[5], binary 101, is (+x, -y,
  // +z). The face lists below rely on this numbering.
  Vec3 p[8];
  for (int i = 0; i < 8; ++i)
    p[i] = at(box.center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  addQuad(out, p[0], p[1], p[3], p[2]);  // -z
  addQuad(out, p[4], p[6], p[7], p[5]);  // +z
  addQuad(out, p[0], p[2], p[6], p[4]);  // -x
  addQuad(out, p[1], p[5], p[7], p[3]);  // +x
  addQuad(out, p[0], p[4], p[5], p[1]);  // -y
  addQuad(out, p[2], p[3], p[7], p[6]);  // +y
  out.markSolid(first);
}

// A sphere of `radius` whose two halves are pushed `straight` / 2 apart along local `axis`
// (0, 1, 2): a capsule, or with `straight` 0 a sphere.
void appendRounded(const Placement& at, Vec3 center, float radius, float straight, int axis, NavMeshGeometry& out) {
  const int first = out.triangleCount();
  auto ring = [&](float lat, float along) {
    std::vector<Vec3> points;
    for (int s = 0; s < kSegments; ++s) {
      const float lon = 2 * kPi * static_cast<float>(s) / kSegments;
      const float a = radius * std::cos(lat) * std::cos(lon), b = radius * std::cos(lat) * std::sin(lon);
      const Vec3 local = axis == 0 ? Vec3{along, a, b} : axis == 1 ? Vec3{a, along, b} : Vec3{a, b, along};
      points.push_back(at(center + local));
    }
    return points;
  };
  // From the bottom pole to the top one; the equator twice, once for each half.
  std::vector<std::vector<Vec3>> rings;
  // Latitudes run from -90 to 90 degrees in steps of 30. Ring 3 is the equator and goes in twice,
  // which makes 8 rings and 7 bands; the middle band is the capsule's straight side and has no
  // area for a sphere.
  for (int r = 0; r <= kRings; ++r) {
    const float lat = -kPi / 2 + kPi * static_cast<float>(r) / kRings;
    const float height = radius * std::sin(lat);
    if (r * 2 == kRings) {
      rings.push_back(ring(0, -straight / 2));
      rings.push_back(ring(0, straight / 2));
    } else {
      rings.push_back(ring(lat, height + (r * 2 < kRings ? -straight / 2 : straight / 2)));
    }
  }
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < kSegments; ++s) {
      // The last segment joins back to the first, (7 + 1) % 8 = 0, which closes the band.
      const int n = (s + 1) % kSegments;
      addQuad(out, rings[r][s], rings[r][n], rings[r + 1][n], rings[r + 1][s]);
    }
  out.markSolid(first);
}

void appendSphere(const SphereCollider& sphere, NavMeshGeometry& out) {
  Placement at = placementOf(sphere);
  // The largest absolute axis sizes the sphere, so it stays round under uneven scale: radius 0.5
  // under (1, 2, -3) becomes 1.5. `at.scale` is then set to one, since appendRounded would
  // otherwise apply the scale again.
  const float s = std::max({std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)});
  at.scale = Vec3{1, 1, 1};
  appendRounded(at, scale(sphere.center, Vec3{s, s, s}), std::fabs(sphere.radius) * s, 0, 1, out);
}

// Scale along the axis stretches the height, the larger of the other two the radius. Radius 0.5,
// height 2, direction 1 and scale (1, 3, 2) give r = 1 and straight = 2 * 3 - 2 * 1 = 4. A height
// shorter than the two caps gives straight 0, a sphere.
void appendCapsule(const CapsuleCollider& capsule, NavMeshGeometry& out) {
  Placement at = placementOf(capsule);
  const float axes[3] = {std::fabs(at.scale.x), std::fabs(at.scale.y), std::fabs(at.scale.z)};
  const int d = std::clamp(static_cast<int>(capsule.direction), 0, 2);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != d) across = std::max(across, axes[i]);
  const float r = std::fabs(capsule.radius) * across;
  const float straight = std::max(0.0f, std::fabs(capsule.height) * axes[d] - 2 * r);
  const Vec3 center = scale(capsule.center, at.scale);
  at.scale = Vec3{1, 1, 1};
  appendRounded(at, center, r, straight, d, out);
}

void appendMesh(const MeshCollider& mesh, NavMeshGeometry& out) {
  const Placement at = placementOf(mesh);
  const TriangleMesh tm = mesh.resolvedMesh();
  if (!tm.check().empty()) return;  // the physics layer reports a broken mesh
  // Mesh indices count from the mesh's own first vertex, so they are shifted past those already in
  // `out`: with 8 there, index 2 becomes 10.
  const int first = static_cast<int>(out.vertices.size());
  for (const Vec3& v : tm.vertices) out.vertices.push_back(at(v));
  for (int index : tm.triangles) out.triangles.push_back(first + index);
}

void collect(const Object& o, uint32_t layerMask, NavMeshGeometry& out) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components())
    if (auto* collider = dynamic_cast<const Collider*>(c.get()); collider && isStaticGeometry(*collider, layerMask))
      appendCollider(*collider, out);
  for (const Object* child : o.children()) collect(*child, layerMask, out);
}

}  // namespace

bool isStaticGeometry(const Collider& collider, uint32_t layerMask) {
  // Enabled rather than awake: the surface bakes while its scene loads, before the
  // colliders after it in the file have woken.
  if (!collider.enabled() || !collider.object().activeInHierarchy() || collider.isTrigger ||
      collider.destroyPending())
    return false;
  const int layer = collider.object().layer();
  // The range is tested before the shift, which is undefined for a negative count or one of 32 and
  // more.
  if (layer < 0 || layer >= 32 || !(layerMask & (1u << layer))) return false;
  // An enabled body anywhere above would carry this collider along, so the search goes up to the
  // root.
  for (const Object* o = &collider.object(); o; o = o->parent())
    if (const RigidBody* body = o->getComponent<RigidBody>(); body && body->enabled()) return false;
  return true;
}

void appendCollider(const Collider& collider, NavMeshGeometry& out) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider))
    appendBox(*box, out);
  else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
    appendSphere(*sphere, out);
  else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
    appendCapsule(*capsule, out);
  else if (auto* mesh = dynamic_cast<const MeshCollider*>(&collider))
    appendMesh(*mesh, out);
}

NavMeshGeometry collectStaticGeometry(const Scene& scene, uint32_t layerMask) {
  NavMeshGeometry out;
  for (const Object* root : scene.roots()) collect(*root, layerMask, out);
  return out;
}

}  // namespace rr
