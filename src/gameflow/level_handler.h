#pragma once
// LevelHandler: the mode-1 level logic. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class LevelHandler : public Component {};

}  // namespace rr
