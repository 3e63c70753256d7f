#pragma once
// WanderingAI: Wanderingenemy under the other name the enemy prefabs use.
#include "gameflow/wanderingenemy.h"

namespace rr {

class WanderingAI : public Wanderingenemy {};

}  // namespace rr
