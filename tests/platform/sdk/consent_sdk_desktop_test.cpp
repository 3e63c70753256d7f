/*
 * Runs the simulated consent flow for a table of profiles. An update comes first, the form follows
 * if the update succeeded, and the two outcomes decide whether ads may be requested.
 */
#include "sdk/consent_sdk_desktop.h"

#include <gtest/gtest.h>

#include "profile_support.h"

namespace rr {
namespace {

// Wraps the given object as the profile's consent member, so a case needs to spell out only that
// part.
AdSimulationProfile consentProfile(const char* consent) {
  return testing::profileFrom(std::string(R"({"consent": )") + consent + "}");
}

// A form that fails to load is not counted as shown and leaves ads refused, just as a refusal on
// the form does.
TEST(DesktopConsentSdk, RequiredConsentIsAskedOnTheFormAndDecidesAds) {
  struct Case {
    const char* consent;
    bool updateFails, formFails, canRequest;
    int forms;
  } cases[] = {
      {R"({"required": false})", false, false, true, 0},
      {R"({"required": true, "grant": true})", false, false, true, 1},
      {R"({"required": true, "grant": false})", false, false, false, 1},
      {R"({"required": true, "formError": "no form"})", false, true, false, 0},
      {R"({"updateError": "offline"})", true, false, false, 0},
  };
  for (const auto& c : cases) {
    AdNetworkThread thread(AdNetworkThread::Mode::Stepped);
    DesktopConsentSdk sdk(thread, consentProfile(c.consent));
    std::optional<ConsentError> updateError, formError;
    sdk.update({}, [&](std::optional<ConsentError> e) {
      updateError = e;
      // The form is requested from inside the update's callback, so a failed update leaves
      // formError empty.
      if (!e) sdk.loadAndShowConsentFormIfRequired([&](std::optional<ConsentError> f) { formError = f; });
    });
    thread.advance(1);
    EXPECT_EQ(updateError.has_value(), c.updateFails) << c.consent;
    EXPECT_EQ(formError.has_value(), c.formFails) << c.consent;
    EXPECT_EQ(sdk.canRequestAds(), c.canRequest) << c.consent;
    EXPECT_EQ(sdk.formsShown(), c.forms) << c.consent;
  }
}

}  // namespace
}  // namespace rr
