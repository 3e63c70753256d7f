#include "app/bot/course_plan.h"

namespace rr {

// No course level has a plan yet.
std::unique_ptr<Plan> makeCoursePlan(int) { return nullptr; }

}  // namespace rr
