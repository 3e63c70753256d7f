#pragma once
// TutorialHandler: the tutorial scene's step sequence. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class TutorialHandler : public Component {};

}  // namespace rr
