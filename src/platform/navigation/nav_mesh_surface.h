#pragma once
// A scene's navigation mesh and the crowd that walks it. One object of a scene carries
// it, with the walker's size as scene data; when it is created it bakes the mesh from the
// scene's static colliders (static_geometry.h) and becomes the mesh NavMesh answers from.
// Every frame, after the frame steps and routines and before the after-frame steps, it
// moves the enabled NavMeshAgents of the scene along their paths (one DetourCrowd update:
// paths, steering, avoiding each other), so a run is a pure function of its inputs.
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/engine.h"
#include "core/handle.h"
#include "navigation/nav_mesh.h"

class dtCrowd;

namespace rr {

class NavMeshAgent;

class NavMeshSurface : public Component {
 public:
  // The surface of the current scene: the one created last.
  static inline Registration<NavMeshSurface> active;

  float agentRadius = 0.5f;
  float agentHeight = 2;
  float agentClimb = 0.4f;
  float agentSlope = 45;  // degrees
  float cellSize = 0.1f;
  float cellHeight = 0.02f;
  std::vector<std::string> ignoreLayers;  // colliders on these layers are not walked on
  int maxAgents = 64;

  ~NavMeshSurface() override;

  NavMeshBuildSettings settings() const;
  // Builds the mesh again from the scene as it is now; the agents are placed anew. False
  // (and an error logged) when nothing can be built; the agents then stand still.
  bool bake();
  void Bake() { bake(); }
  const NavMeshData* data() const { return data_.get(); }
  // The enabled agents it moves, in the order they joined.
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // Called by the agents as they are switched on and off.
  void attach(NavMeshAgent& agent);
  void detach(NavMeshAgent& agent);
  dtCrowd* crowd() const { return crowd_; }

 protected:
  void onCreated() override;
  void onDestroyed() override;

 private:
  struct Stepper : EngineSystem {
    NavMeshSurface* owner = nullptr;
    Engine* engine = nullptr;
    void animate(double delta) override { owner->step(static_cast<float>(delta)); }
  };

  void step(float delta);
  void releaseCrowd();

  std::unique_ptr<NavMeshData> data_;
  dtCrowd* crowd_ = nullptr;
  std::vector<Ref<NavMeshAgent>> agents_;
  Stepper stepper_;
};

}  // namespace rr
