#pragma once
// healthmanager: the player-contact watcher. Declared here so the scene registry can hold its slot; its fields and
// behaviour come with the rest of its subsystem.
#include "core/component.h"

namespace rr {

class healthmanager : public Component {};

}  // namespace rr
