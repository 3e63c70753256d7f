/*
 * Sends a fixed analytics event on enabling and keeps no state, so repeats are sent too.
 */
#include "gameflow/tutorial_fail_analytics.h"

#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

void TutorialFailAnalytics::onEnabled() { AnalyticsManager::TriggerFirebaseEvent("Tutorial Fail"); }

}  // namespace rr

using rr::TutorialFailAnalytics;

RR_REFLECT(TutorialFailAnalytics) {}
