#pragma once
// GameplayUIHandler: the mode-1 in-game screen. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class GameplayUIHandler : public Component {};

}  // namespace rr
