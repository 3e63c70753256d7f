#include "app/bot/course_plan.h"

#include "app/bot/course_first_plans.h"

namespace rr {

// Levels 1 to 4 are planned in course_first_plans.cpp; 5 and 6 (the ball and sliding gate,
// the enemies and the ram) belong here and have no plan yet.
std::unique_ptr<Plan> makeCoursePlan(int level) {
  if (level >= 1 && level <= 4) return makeFirstCoursePlan(level);
  return nullptr;
}

}  // namespace rr
