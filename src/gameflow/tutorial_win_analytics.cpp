/*
 * Sends a fixed analytics event from the enable hook; it keeps no state, so repeats are not
 * filtered out.
 */
#include "gameflow/tutorial_win_analytics.h"

#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

void TutorialWinAnalytics::onEnabled() { AnalyticsManager::TriggerFirebaseEvent("Tutorial Win"); }

}  // namespace rr

using rr::TutorialWinAnalytics;

RR_REFLECT(TutorialWinAnalytics) {}
