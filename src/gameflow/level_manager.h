#pragma once
// LevelManager: the holder of per-level objects. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class LevelManager : public Component {};

}  // namespace rr
