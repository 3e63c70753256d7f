#pragma once
// A walker on the scene's navigation mesh (nav_mesh_surface.h). Given a destination, it
// walks there along a path around what blocks the way, speeding up and slowing down by its
// acceleration, and stops within `stoppingDistance`. It moves its object: each frame the
// object is put on the agent's point of the mesh, `baseOffset` above it; a dynamic body on
// the object has its velocity cleared so that gravity does not pile up against the mesh.
//
// Something else may move the object too (a push, a throw, code): the agent notices that
// its object is not where it left it, takes the object's place as its own and leaves the
// object alone until it comes to rest. An object too far above the mesh (in the air) or
// beside it is off the mesh: the agent keeps its destination and walks on once the object
// is back on the mesh.
//
// Fields are plain data read every frame: `isStopped` holds the agent where it is (it
// slows down by its acceleration and keeps its path), `speed` and the rest apply at once.
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"

namespace rr {

class NavMeshSurface;

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // metres per second at most
  float angularSpeed = 120;    // degrees per second, when it turns its object
  float acceleration = 8;      // metres per second squared
  float stoppingDistance = 0;  // metres from the destination at which it stops
  float radius = 0.5f;         // kept from other agents
  float height = 2;
  float baseOffset = 0;        // the object's height above the mesh point
  bool updateRotation = true;  // turn the object the way it walks
  bool isStopped = false;

  ~NavMeshAgent() override;

  // Walks to the mesh point nearest `target`. False when the agent is not on a mesh or no
  // mesh point is near `target`; the destination is kept and tried again when the agent
  // is placed on a mesh.
  bool setDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  // Walking towards a destination not yet reached.
  bool hasPath() const;
  // Along the path to the destination; 0 without one.
  float remainingDistance() const;
  Vec3 velocity() const;
  bool isOnNavMesh() const { return index_ >= 0; }
  // Puts the agent and its object on the mesh point nearest `position`; false when none is near.
  bool warp(Vec3 position);
  // Forgets the destination; the agent slows to a stop.
  void resetPath();

  void Stop() { isStopped = true; }
  void Resume() { isStopped = false; }

 protected:
  void onEnabled() override;
  void onDisabled() override;

 private:
  friend class NavMeshSurface;

  struct Applied {
    float speed = -1, acceleration = -1, radius = -1, height = -1;
    bool stopped = false;
  };

  // Steps the surface runs around its crowd update.
  void beforeCrowd(NavMeshSurface& surface);
  void afterCrowd(NavMeshSurface& surface, float delta);
  void joined(NavMeshSurface& surface);
  void left();
  bool place(NavMeshSurface& surface, Vec3 foot);
  bool slide(NavMeshSurface& surface, Vec3 feet);
  void unplace();
  bool request(NavMeshSurface& surface);
  void applyParameters(NavMeshSurface& surface, bool force);
  Vec3 foot() const;
  bool movedByPhysics() const;

  Ref<NavMeshSurface> surface_;
  int index_ = -1;  // in the crowd, or -1 when off the mesh
  Vec3 destination_{};
  bool hasDestination_ = false;
  bool requested_ = false;  // the crowd walks to `requestedPoint_`
  Vec3 requestedPoint_{};
  bool arrived_ = false;
  bool wrote_ = false;  // the object is where `written_` says, unless moved by something else
  Vec3 written_{};
  bool following_ = false;  // something else moves the object this frame
  Applied applied_;
  bool reportedFull_ = false;
};

}  // namespace rr
