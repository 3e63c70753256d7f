#include "gameflow/wanderingenemy.h"

#include "core/random.h"
#include "core/time.h"
#include "navigation/nav_mesh.h"
#include "scene/reflection.h"

namespace rr {

void Wanderingenemy::onEnabled() {
  agent = getComponent<NavMeshAgent>();
  timer = wanderTimer;  // the first frame picks a destination
}

void Wanderingenemy::onFrame() {
  timer += Time::deltaTime();
  if (timer < wanderTimer) return;
  const Vec3 point = transform().position() + Random::shared().insideUnitSphere() * wanderRadius;
  NavMeshHit hit;
  NavMesh::samplePosition(point, hit, wanderRadius);
  // Found or not, the point is used: off the mesh the agent takes the nearest it can.
  if (NavMeshAgent* a = agent.get()) a->setDestination(hit.position);
  timer = 0;
}

}  // namespace rr

using rr::Wanderingenemy;

RR_REFLECT(Wanderingenemy) {
  t.field("wanderRadius", &Wanderingenemy::wanderRadius);
  t.field("wanderTimer", &Wanderingenemy::wanderTimer);
  t.field("target", &Wanderingenemy::target);
  t.field("agent", &Wanderingenemy::agent);
  t.field("timer", &Wanderingenemy::timer);
}
