#pragma once
// The plans of the level course, one per level of its level panel.
#include <memory>

#include "app/bot/plan.h"

namespace rr {

// The plan that plays course level `level` (from 1, as the level panel numbers them);
// nullptr while there is none for that level, and the bot reports it as not played.
std::unique_ptr<Plan> makeCoursePlan(int level);

}  // namespace rr
