#pragma once
// A simulated ad-network profile from JSON text, for the desktop SDK tests. A profile the
// parser refuses fails the test and gives the default profile.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "sdk/ad_simulation_profile.h"

namespace rr::testing {

inline AdSimulationProfile profileFrom(const std::string& text) {
  AdProfileError error;
  auto p = AdSimulationProfile::parse(nlohmann::json::parse(text), nullptr, error);
  EXPECT_TRUE(p) << error.path << " " << error.message;
  return p ? *p : AdSimulationProfile();
}

// The same for a JSON literal, shared so the desktop SDK tests can build as one unit.
inline AdSimulationProfile profile(const char* text) { return profileFrom(text); }

}  // namespace rr::testing
