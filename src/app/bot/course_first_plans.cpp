#include "app/bot/course_first_plans.h"

namespace rr {

// No plan yet for the first four levels.
std::unique_ptr<Plan> makeFirstCoursePlan(int) { return nullptr; }

}  // namespace rr
