#pragma once
// Wanderingenemy: walks its enemy to a random mesh point near it every `wanderTimer`
// seconds, starting at once. WanderingAI (wandering_ai.h) is the same component under its
// other name.
#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "navigation/nav_mesh_agent.h"

namespace rr {

class Wanderingenemy : public Component {
 public:
  float wanderRadius = 0;
  float wanderTimer = 0;  // seconds
  Ref<Object> target;     // no operation reads it
  Ref<NavMeshAgent> agent;
  float timer = 0;

 protected:
  void onEnabled() override;
  void onFrame() override;
};

}  // namespace rr
