#include "navigation/nav_mesh_agent.h"

#include "scene/reflection.h"

using rr::NavMeshAgent;

RR_REFLECT(NavMeshAgent) {}
