#pragma once
// The simulation: one Bullet world stepped once per engine physics step (the fixed step,
// one sub-step), so a run is a pure function of its inputs. Created by whoever owns the
// engine (app, runner, tests) and registered with it:
//
//   Engine engine;
//   PhysicsWorld physics(engine);   // adds itself as a system and becomes current
//
// Each step: pending changes of components (fields, enabled flags, moved objects) go in,
// Bullet steps, dynamic bodies write their objects' poses, joints that broke are
// destroyed, then contact and trigger leaves, then enters, are raised on the components
// of both objects, ordered by the creation order of the two colliders.
//
// Which layers collide comes from the project (Project::layersCollide), copied when the
// world is made and again by useLayerCollisions (a game loads its project after making
// its world); ignoreLayerCollision changes it for this world.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/math.h"

namespace rr {

class Collider;
class RigidBody;
class Joint;
class Project;
struct RaycastHit;
enum class QueryTriggers;

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The newest live world (nullptr when there is none); the previous one comes back when
  // it goes.
  static PhysicsWorld* currentOrNull();
  static PhysicsWorld& current();  // throws std::logic_error without one

  Engine& engine() const { return *engine_; }

  Vec3 gravity() const;
  void setGravity(Vec3 g);

  bool layersCollide(int a, int b) const;
  void useLayerCollisions(const Project& project);
  void ignoreLayerCollision(int a, int b, bool ignore = true);

  // Queries (see Physics for the game-facing form). Layer masks are bit sets of layers.
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
               RaycastHit& hit);
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                     QueryTriggers triggers);
  // With a tag, only colliders whose object has it.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                                       const std::string_view* tag = nullptr);
  // Whether overlapSphere would find anything; stops at the first object with a part inside.
  bool checkSphere(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                   const std::string_view* tag = nullptr);

  // Steps taken so far.
  uint64_t stepCount() const { return steps_; }

  // EngineSystem
  void simulate(double step) override;
  void objectDestroyed(Object& object) override;

  // Called by the components as they come and go.
  void add(RigidBody& body);
  void remove(RigidBody& body);
  void add(Collider& collider);
  void remove(Collider& collider);
  void add(Joint& joint);
  void remove(Joint& joint);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  // overlapSphere's colliders into `all`, unsorted; with no `all`, true at the first found.
  bool sphereQuery(Vec3 center, float radius, uint32_t layerMask, QueryTriggers triggers,
                   const std::string_view* tag, std::vector<Collider*>* all);

  Engine* engine_;
  std::unique_ptr<Impl> impl_;
  uint64_t steps_ = 0;
  PhysicsWorld* previous_ = nullptr;
};

}  // namespace rr
