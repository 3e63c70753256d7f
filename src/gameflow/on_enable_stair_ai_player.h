#pragma once
// ONEnableStairAiPlayer: a marker the stair enemies carry; it does nothing.
#include "core/component.h"

namespace rr {

class ONEnableStairAiPlayer : public Component {};

}  // namespace rr
