#include "navigation/nav_mesh_surface.h"

#include <recastnavigation/DetourCrowd.h>

#include <algorithm>

#include "core/log.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/static_geometry.h"
#include "scene/layers.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(NavMeshSurface) {
  t.field("agentRadius", &NavMeshSurface::agentRadius);
  t.field("agentHeight", &NavMeshSurface::agentHeight);
  t.field("agentClimb", &NavMeshSurface::agentClimb);
  t.field("agentSlope", &NavMeshSurface::agentSlope);
  t.field("cellSize", &NavMeshSurface::cellSize);
  t.field("cellHeight", &NavMeshSurface::cellHeight);
  t.field("ignoreLayers", &NavMeshSurface::ignoreLayers);
  t.field("maxAgents", &NavMeshSurface::maxAgents);
  t.operation("Bake", &NavMeshSurface::Bake);
}

namespace {
constexpr int kMaxAgentsLimit = 1024;
}

NavMeshSurface::~NavMeshSurface() {
  if (stepper_.engine) stepper_.engine->removeSystem(&stepper_);
  releaseCrowd();
}

NavMeshBuildSettings NavMeshSurface::settings() const {
  NavMeshBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentClimb = agentClimb;
  s.agentSlope = agentSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  return s;
}

void NavMeshSurface::onCreated() {
  active.claim(this);
  stepper_.owner = this;
  stepper_.engine = &engine();
  engine().addSystem(&stepper_);
  bake();
  // Agents switched on before this surface woke join now; later ones join themselves.
  for (Component* c : engine().liveComponents())
    if (auto* agent = dynamic_cast<NavMeshAgent*>(c);
        agent && agent->isActiveAndEnabled() && agent->object().scene() == object().scene() && !agent->surface_)
      attach(*agent);
}

void NavMeshSurface::onDestroyed() {
  active.release(this);
  if (stepper_.engine) stepper_.engine->removeSystem(&stepper_);
  stepper_.engine = nullptr;
  releaseCrowd();
}

void NavMeshSurface::releaseCrowd() {
  for (const Ref<NavMeshAgent>& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) agent->left();
  agents_.clear();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
}

bool NavMeshSurface::bake() {
  // Agents keep their membership; they are placed again on the new mesh.
  for (const Ref<NavMeshAgent>& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) agent->unplace();
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  data_.reset();

  uint32_t mask = ~0u;
  for (const std::string& name : ignoreLayers) {
    const int layer = Layers::nameToLayer(name);
    if (layer < 0) {
      Log::error("NavMeshSurface " + object().path() + ": ignoreLayers names \"" + name + "\", which is no layer");
      continue;
    }
    mask &= ~(1u << layer);
  }
  std::string error;
  if (maxAgents < 1 || maxAgents > kMaxAgentsLimit) {
    Log::error("NavMeshSurface " + object().path() + ": maxAgents must be from 1 to " +
               std::to_string(kMaxAgentsLimit));
    return false;
  }
  data_ = NavMeshData::build(collectStaticGeometry(*object().scene(), mask), settings(), error);
  if (!data_) {
    Log::error("NavMeshSurface " + object().path() + ": no navigation mesh: " + error);
    return false;
  }
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(maxAgents, std::max(agentRadius, 0.5f), data_->detourMesh())) {
    Log::error("NavMeshSurface " + object().path() + ": the crowd could not be made");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    data_.reset();
    return false;
  }
  // Detour's own default weighs 75 candidate velocities per agent each step; its medium set
  // weighs 22, which still steers a chasing crowd round itself and round walls, at under a
  // third of the cost (with ten enemies on the player it was a sixteenth of the frame).
  dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &avoidance);
  for (const Ref<NavMeshAgent>& ref : agents_)
    if (NavMeshAgent* agent = ref.get()) agent->place(*this, agent->foot());
  return true;
}

void NavMeshSurface::attach(NavMeshAgent& agent) {
  if (agent.surface_.is(this)) return;
  agents_.emplace_back(&agent);
  agent.joined(*this);
}

void NavMeshSurface::detach(NavMeshAgent& agent) {
  agent.left();
  agents_.erase(std::remove_if(agents_.begin(), agents_.end(),
                               [&](const Ref<NavMeshAgent>& r) { return r.empty() || r.is(&agent); }),
                agents_.end());
}

void NavMeshSurface::step(float delta) {
  if (!crowd_ || delta <= 0) return;
  // The list may only shrink from here on (an agent's object destroyed), never grow:
  // agents joining join between frames.
  std::vector<Ref<NavMeshAgent>> agents = agents_;
  for (const Ref<NavMeshAgent>& ref : agents)
    if (NavMeshAgent* agent = ref.get()) agent->beforeCrowd(*this);
  crowd_->update(delta, nullptr);
  for (const Ref<NavMeshAgent>& ref : agents)
    if (NavMeshAgent* agent = ref.get()) agent->afterCrowd(*this, delta);
}

}  // namespace rr
