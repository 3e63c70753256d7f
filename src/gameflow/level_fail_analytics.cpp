/*
 * Builds an event name from two saved values when its object is enabled and sends it to analytics.
 */
#include "gameflow/level_fail_analytics.h"

#include <string>

#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

void LevelFailAnalytics::onEnabled() {
  // Both values count from 0: mode 0 and level 2 give "M_1_L_3_Fail".
  AnalyticsManager::TriggerFirebaseEvent("M_" + std::to_string(GlobalValues::ModeSelection() + 1) + "_L_" +
                                         std::to_string(Store::active().getInt(keys::CurrentLevel, 0) + 1) + "_Fail");
}

}  // namespace rr

using rr::LevelFailAnalytics;

RR_REFLECT(LevelFailAnalytics) {}
