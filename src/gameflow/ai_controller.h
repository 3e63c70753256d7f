#pragma once
// AIController: a mode-1 enemy. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class AIController : public Component {};

}  // namespace rr
