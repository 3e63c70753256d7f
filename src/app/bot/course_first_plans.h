#pragma once
// The plans of the course's first four levels (panel levels 1 to 4: the walk, the ferry and
// lift, the three blocks and their gate, the crane). The later two, with the ball and the
// enemies, are in course_plan.cpp.
#include <memory>

#include "app/bot/plan.h"

namespace rr {

// nullptr for a level outside 1..4 or one without a plan yet.
std::unique_ptr<Plan> makeFirstCoursePlan(int level);

}  // namespace rr
