#pragma once
// An agent that walks a navigation mesh. For now it is only the component the enemies and
// their grab carry and switch on and off (its enabled flag); destinations, stopping and
// path following come with the enemies that steer it.
#include "core/component.h"

namespace rr {

class NavMeshAgent : public Component {};

}  // namespace rr
