#pragma once
// The age gate shown before ads start when the manager asks for consent. The continue
// button follows the age slider; pressing it hands the age to the manager, which stores
// the consent and starts the networks, and the dialog hides itself.
#include "core/component.h"
#include "ui/button.h"
#include "ui/text.h"

namespace rr {

class ConsentManager : public Component {
 public:
  int _userAge = 0;  // held for this run only
  Ref<Text> ageCounter;
  Ref<Button> continueButton;
  Ref<Object> consentDialogue;

  void OnSliderValueChange(float value);
  void OnConsentButtonPressed();
  void OnPrivacyPolicyButtonClicked();
  void OnTermsOfUserButtonClicked();
};

}  // namespace rr
