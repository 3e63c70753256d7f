/*
 * Runs the age dialog: each slider move updates the label, the held age and the continue button,
 * and pressing that button hands the age to AdsManager and hides the dialog. The two link buttons
 * open addresses held by the manager. A scene reference that is not set is skipped, and without a
 * registered manager nothing is handed over or opened.
 */
#include "ads/consent_manager.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "ads/ads_manager.h"
#include "core/engine.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(ConsentManager) {
  t.field("_userAge", &ConsentManager::_userAge);
  t.field("ageCounter", &ConsentManager::ageCounter);
  t.field("continueButton", &ConsentManager::continueButton);
  t.field("consentDialogue", &ConsentManager::consentDialogue);
  t.operation("OnSliderValueChange", &ConsentManager::OnSliderValueChange);
  t.operation("OnConsentButtonPressed", &ConsentManager::OnConsentButtonPressed);
  t.operation("OnPrivacyPolicyButtonClicked", &ConsentManager::OnPrivacyPolicyButtonClicked);
  t.operation("OnTermsOfUserButtonClicked", &ConsentManager::OnTermsOfUserButtonClicked);
}

namespace {

// The value as a number prints by default: "18", "18.5".
std::string plainNumber(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Truncated toward zero and kept in range: a slider set from data can hold anything.
int truncatedAge(float value) {
  if (!std::isfinite(value)) return 0;
  // 2147483520 is the largest float below 2^31, floats there being 128 apart. From it upward the
  // result saturates, because casting an out-of-range float to int is undefined.
  if (value >= 2147483520.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<int>(value);
}

}  // namespace

void ConsentManager::OnSliderValueChange(float value) {
  if (Text* label = ageCounter.get()) label->text = plainNumber(value) + " Year(s) old";
  _userAge = truncatedAge(value);
  // NaN compares false here, so it disables the button, while truncatedAge has already turned it
  // into age 0.
  if (Button* button = continueButton.get()) button->interactable = value > 0;
}

void ConsentManager::OnConsentButtonPressed() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::error("ConsentManager: no AdsManager to take the consent");
    return;
  }
  ads->OnConsentUser(true, _userAge);
  if (Object* dialog = consentDialogue.get()) dialog->setActive(false);
}

void ConsentManager::OnPrivacyPolicyButtonClicked() {
  if (AdsManager* ads = AdsManager::Instance.get()) engine().application().openURL(ads->privacyPolicyLink);
}

void ConsentManager::OnTermsOfUserButtonClicked() {
  if (AdsManager* ads = AdsManager::Instance.get()) engine().application().openURL(ads->termOfUseLink);
}

}  // namespace rr
