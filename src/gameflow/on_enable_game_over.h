#pragma once
// OnEnableGameOver: a marker on game-over panels; it does nothing.
#include "core/component.h"

namespace rr {

class OnEnableGameOver : public Component {};

}  // namespace rr
