#pragma once
// PlayerController: the mode-1 active-ragdoll player. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class PlayerController : public Component {};

}  // namespace rr
