#include "navigation/nav_mesh_agent.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "navigation/nav_mesh_surface.h"
#include "physics/rigid_body.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(NavMeshAgent) {
  t.field("speed", &NavMeshAgent::speed);
  t.field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.field("acceleration", &NavMeshAgent::acceleration);
  t.field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.field("radius", &NavMeshAgent::radius);
  t.field("height", &NavMeshAgent::height);
  t.field("baseOffset", &NavMeshAgent::baseOffset);
  t.field("updateRotation", &NavMeshAgent::updateRotation);
  t.field("isStopped", &NavMeshAgent::isStopped);
  t.operation("Stop", &NavMeshAgent::Stop);
  t.operation("Resume", &NavMeshAgent::Resume);
}

namespace {

constexpr float kArrive = 0.05f;      // metres: closer than this to the destination is there
constexpr float kMovedAside = 1e-3f;  // metres sideways that only something else can have moved it
constexpr float kAboveMesh = 0.3f;    // feet higher than this over the mesh: in the air
constexpr float kTurning = 0.1f;      // metres per second below which it keeps its facing
constexpr float kAtRest = 0.5f;       // metres per second a body may have and still be walked

float horizontal(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

}  // namespace

NavMeshAgent::~NavMeshAgent() {
  if (NavMeshSurface* s = surface_.get()) s->detach(*this);
}

void NavMeshAgent::onEnabled() {
  if (NavMeshSurface* s = NavMeshSurface::active.get(); s && s->object().scene() == object().scene()) s->attach(*this);
}

void NavMeshAgent::onDisabled() {
  if (NavMeshSurface* s = surface_.get()) s->detach(*this);
}

Vec3 NavMeshAgent::foot() const { return object().transform().position() - Vec3{0, baseOffset, 0}; }

void NavMeshAgent::joined(NavMeshSurface& surface) {
  surface_ = &surface;
  place(surface, foot());
}

void NavMeshAgent::left() {
  unplace();
  surface_ = nullptr;
}

void NavMeshAgent::unplace() {
  NavMeshSurface* s = surface_.get();
  if (index_ >= 0 && s && s->crowd()) s->crowd()->removeAgent(index_);
  index_ = -1;
  requested_ = false;
  wrote_ = false;
}

// The mesh point under the feet: beside them by at most the agent's radius, below them by
// at most kAboveMesh (more is flight), above them by up to the object's standing height
// (an agent knocked flat or sunk in still stands on that mesh).
bool NavMeshAgent::place(NavMeshSurface& surface, Vec3 feet) {
  unplace();
  dtCrowd* crowd = surface.crowd();
  const NavMeshData* mesh = surface.data();
  if (!crowd || !mesh || !isFinite(feet)) return false;
  const float below = kAboveMesh, above = std::max(baseOffset, 0.0f) + std::max(height, 0.1f) * 0.5f;
  const float side = std::max(radius, 0.25f);
  Vec3 point;
  if (!mesh->nearestInBox(feet + Vec3{0, (above - below) / 2, 0}, Vec3{side, (above + below) / 2, side}, point))
    return false;
  applied_ = Applied{};
  dtCrowdAgentParams params{};
  params.radius = std::max(radius, 0.01f);
  params.height = std::max(height, 0.01f);
  params.maxAcceleration = std::max(acceleration, 0.0f);
  params.maxSpeed = isStopped ? 0 : std::max(speed, 0.0f);
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.separationWeight = 2;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  const float p[3] = {point.x, point.y, point.z};
  index_ = crowd->addAgent(p, &params);
  if (index_ < 0) {
    if (!reportedFull_) {
      reportedFull_ = true;
      Log::error("NavMeshAgent " + object().path() + ": the crowd of " + surface.object().path() +
                 " is full (maxAgents); the agent stands still");
    }
    return false;
  }
  applied_ = Applied{speed, acceleration, radius, height, isStopped};
  arrived_ = false;
  if (hasDestination_) request(surface);
  return true;
}

// Shoved a little (a brawl's contacts do it every step): the agent's corridor slides along
// the mesh to where the feet are, keeping its path, as the crowd moves it itself.
bool NavMeshAgent::slide(NavMeshSurface& surface, Vec3 feet) {
  dtCrowd* crowd = surface.crowd();
  dtNavMeshQuery* query = surface.data() ? surface.data()->detourQuery() : nullptr;
  dtCrowdAgent* ag = crowd && query ? crowd->getEditableAgent(index_) : nullptr;
  if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || !isFinite(feet)) return false;
  const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
  const float p[3] = {feet.x, feet.y, feet.z};
  if (!filter || !ag->corridor.movePosition(p, query, filter)) return false;
  dtVcopy(ag->npos, ag->corridor.getPos());
  return true;
}

void NavMeshAgent::applyParameters(NavMeshSurface& surface, bool force) {
  const Applied now{speed, acceleration, radius, height, isStopped};
  if (!force && now.speed == applied_.speed && now.acceleration == applied_.acceleration &&
      now.radius == applied_.radius && now.height == applied_.height && now.stopped == applied_.stopped)
    return;
  const dtCrowdAgent* ag = surface.crowd()->getAgent(index_);
  dtCrowdAgentParams params = ag->params;
  params.radius = std::max(radius, 0.01f);
  params.height = std::max(height, 0.01f);
  params.maxAcceleration = std::max(acceleration, 0.0f);
  params.maxSpeed = isStopped ? 0 : std::max(speed, 0.0f);
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  surface.crowd()->updateAgentParameters(index_, &params);
  applied_ = now;
}

bool NavMeshAgent::request(NavMeshSurface& surface) {
  const NavMeshData* mesh = surface.data();
  dtCrowd* crowd = surface.crowd();
  if (!mesh || !crowd || index_ < 0 || !isFinite(destination_)) return false;
  const Vec3 ext = mesh->searchExtents();
  const float c[3] = {destination_.x, destination_.y, destination_.z};
  const float e[3] = {ext.x, ext.y, ext.z};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(crowd->getNavMeshQuery()->findNearestPoly(c, e, crowd->getFilter(0), &ref, nearest)) || !ref)
    return false;
  const Vec3 point = fromDetour(nearest);
  // Asked again for the same point (a chaser whose target stands still): nothing to plan.
  if (requested_ && point == requestedPoint_) return true;
  // A target that moved a little from where the agent's path ends (a chaser's, every frame):
  // the end of the path slides there along the mesh, and the path is planned again only
  // when something on the way (a wall) keeps it from getting there. Planning each frame also
  // made the crowd rebuild the agent's surroundings each time.
  dtCrowdAgent* ag = crowd->getEditableAgent(index_);
  dtNavMeshQuery* query = mesh->detourQuery();
  const dtQueryFilter* filter = ag ? crowd->getFilter(ag->params.queryFilterType) : nullptr;
  if (requested_ && !arrived_ && ag && query && filter && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      ag->corridor.getPathCount() > 0 && distance(point, requestedPoint_) <= std::max(radius, 0.01f) &&
      ag->corridor.moveTargetPosition(nearest, query, filter) &&
      dtVdist(ag->corridor.getTarget(), nearest) <= kArrive) {
    dtVcopy(ag->targetPos, ag->corridor.getTarget());
    ag->targetRef = ag->corridor.getLastPoly();
    requestedPoint_ = point;
    return true;
  }
  if (!crowd->requestMoveTarget(index_, ref, nearest)) return false;
  requested_ = true;
  requestedPoint_ = point;
  arrived_ = false;
  return true;
}

bool NavMeshAgent::setDestination(Vec3 target) {
  destination_ = target;
  hasDestination_ = true;
  NavMeshSurface* s = surface_.get();
  return s && request(*s);
}

bool NavMeshAgent::hasPath() const { return requested_ && !arrived_; }

float NavMeshAgent::remainingDistance() const {
  NavMeshSurface* s = surface_.get();
  if (!s || !s->crowd() || index_ < 0 || !hasPath()) return 0;
  const dtCrowdAgent* ag = s->crowd()->getAgent(index_);
  if (ag->ncorners == 0) return distance(fromDetour(ag->npos), requestedPoint_);
  float total = distance(fromDetour(ag->npos), fromDetour(ag->cornerVerts));
  for (int i = 1; i < ag->ncorners; ++i) total += distance(fromDetour(ag->cornerVerts + (i - 1) * 3), fromDetour(ag->cornerVerts + i * 3));
  return total;
}

Vec3 NavMeshAgent::velocity() const {
  NavMeshSurface* s = surface_.get();
  if (!s || !s->crowd() || index_ < 0) return {};
  return fromDetour(s->crowd()->getAgent(index_)->vel);
}

bool NavMeshAgent::warp(Vec3 position) {
  NavMeshSurface* s = surface_.get();
  if (!s || !s->data()) return false;
  NavMeshHit hit;
  if (!s->data()->samplePosition(position, s->data()->searchExtents().y, hit)) return false;
  if (!place(*s, hit.position)) return false;
  written_ = hit.position + Vec3{0, baseOffset, 0};
  object().transform().setPosition(written_);
  wrote_ = true;
  return true;
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  requested_ = false;
  arrived_ = false;
  NavMeshSurface* s = surface_.get();
  if (s && s->crowd() && index_ >= 0) s->crowd()->resetMoveTarget(index_);
}

bool NavMeshAgent::movedByPhysics() const {
  const RigidBody* body = object().getComponent<RigidBody>();
  return body && body->enabled() && !body->isKinematic && body->velocity().length() > kAtRest;
}

void NavMeshAgent::beforeCrowd(NavMeshSurface& surface) {
  const Vec3 at = object().transform().position();
  // A body flying or sliding (a throw, a shove) is left to the physics until it slows down;
  // the agent's own steps leave it at rest, as it clears the velocity each time.
  following_ = movedByPhysics();
  if (index_ >= 0 && wrote_) {
    // Pushed, thrown or carried since the last frame: the agent starts from where the
    // object now is, and leaves it to whatever moves it until it comes to rest.
    const Vec3 moved = at - written_;
    if (horizontal(moved) > kMovedAside || moved.y > kAboveMesh) {
      if (!(horizontal(moved) <= radius && std::fabs(moved.y) <= kAboveMesh && slide(surface, foot())))
        place(surface, foot());
      following_ = true;
    }
  } else if (index_ < 0) {
    place(surface, foot());
  }
  if (index_ < 0) return;
  applyParameters(surface, false);
  if (hasDestination_ && !requested_) request(surface);
}

void NavMeshAgent::afterCrowd(NavMeshSurface& surface, float delta) {
  if (index_ < 0) return;
  dtCrowd* crowd = surface.crowd();
  dtCrowdAgent* ag = crowd->getEditableAgent(index_);
  if (!ag || !ag->active) return;

  if (requested_ && !arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0 &&
      (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
      remainingDistance() <= std::max(stoppingDistance, kArrive)) {
    // There: stop dead rather than coast past the point.
    crowd->resetMoveTarget(index_);
    for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0;
    arrived_ = true;
  }

  Transform& t = object().transform();
  if (following_) {
    written_ = t.position();
    wrote_ = true;
    return;
  }
  written_ = fromDetour(ag->npos) + Vec3{0, baseOffset, 0};
  t.setPosition(written_);
  wrote_ = true;
  if (RigidBody* body = object().getComponent<RigidBody>(); body && !body->isKinematic && body->enabled())
    body->setVelocity(Vec3{});

  const Vec3 v = fromDetour(ag->vel);
  if (updateRotation && horizontal(v) > kTurning) {
    const Quat want = Quat::lookRotation(Vec3{v.x, 0, v.z});
    const float angle = angleBetween(t.rotation(), want);
    const float step = std::max(angularSpeed, 0.0f) * delta;
    t.setRotation(angle <= step || angle <= 0 ? want : slerp(t.rotation(), want, step / angle));
  }
}

}  // namespace rr
