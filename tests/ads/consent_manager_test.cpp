// The age and consent dialog.
#include <gtest/gtest.h>

#include "ads/consent_manager.h"
#include "ads_manager_fixture.h"
#include "ui/button.h"
#include "ui/text.h"

namespace rr {
namespace {

// Sets up a manager that must ask for consent, and builds the dialog separately, so a test can
// have either one without the other.
class ConsentTest : public AdsManagerFixture {
 protected:
  void SetUp() override {
    AdsManagerFixture::SetUp();
    engine.application().setLauncher(&launcher);
    // Stored as a function because no manager exists yet; there is none until a test calls
    // start().
    configure = [](AdsManager& m) {
      m.userConsent = UserConsent::ShowConsent;
      m.privacyPolicyLink = "https://example.com/privacy";
      m.termOfUseLink = "https://example.com/terms";
    };
  }
  // The dialog as a scene would hold it: a root with a label and a continue button.
  ConsentManager& dialog() {
    // The root is both the holder of the component and the consentDialogue, so hiding the dialog
    // deactivates the manager's own object along with its children.
    Object* root = Object::create("Consent");
    label = Object::create("Age", root)->addComponent<Text>();
    button = Object::create("Continue", root)->addComponent<Button>();
    auto* c = root->addComponent<ConsentManager>();
    c->ageCounter = label;
    c->continueButton = button;
    c->consentDialogue = root;
    return *c;
  }
  RecordingLauncher launcher;
  // Null until dialog() runs.
  Text* label = nullptr;
  Button* button = nullptr;
};

// One slider value feeds three results that need not agree: the label keeps the fraction, the
// stored age drops it, and the button looks at the value itself.
TEST_F(ConsentTest, SliderSetsLabelAgeAndWhetherContinueIsUsable) {
  ConsentManager& c = dialog();
  struct Case {
    float value;
    const char* text;
    int age;
    bool usable;
  };
  // 17.9 is shown as it is but stored as 17, and 1e20 is clamped to INT32_MAX. The button needs a
  // value above zero, not an age above zero: 0.5 gives age 0 and still enables it, while 0 and -3
  // do not.
  const Case cases[] = {
      {18, "18 Year(s) old", 18, true},  {17.9f, "17.9 Year(s) old", 17, true},
      {0, "0 Year(s) old", 0, false},    {-3, "-3 Year(s) old", -3, false},
      {0.5f, "0.5 Year(s) old", 0, true}, {1e20f, "1e+20 Year(s) old", INT32_MAX, true},
  };
  for (const Case& k : cases) {
    c.OnSliderValueChange(k.value);
    EXPECT_EQ(label->text, k.text);
    EXPECT_EQ(c._userAge, k.age) << k.text;
    EXPECT_EQ(button->interactable, k.usable) << k.text;
  }
}

TEST_F(ConsentTest, ContinueHandsTheAgeToTheManagerAndHidesTheDialog) {
  AdsManager& m = start();
  loaded({});
  // The zero here ties the single factory run counted later to the button press.
  ASSERT_EQ(factoryRuns, 0) << "waiting for consent";
  ConsentManager& c = dialog();
  c.OnSliderValueChange(18);
  c.OnConsentButtonPressed();
  EXPECT_EQ(m.GetUserCurrentAge(), 18);
  EXPECT_EQ(store->getInt("consent"), 1);
  EXPECT_EQ(factoryRuns, 1) << "the networks start";
  EXPECT_FALSE(c.object().activeSelf());
}

// The press is called on the component directly, so the button's interactable flag plays no part.
// With no slider event the age keeps its initial value, and consent is recorded all the same.
TEST_F(ConsentTest, ContinueBeforeTheSliderMovedSendsAgeZero) {
  AdsManager& m = start();
  loaded({});
  dialog().OnConsentButtonPressed();
  EXPECT_EQ(m.GetUserCurrentAge(), 0);
  EXPECT_EQ(store->getInt("consent"), 1);
}

// The launcher keeps addresses in the order of the calls, so two swapped links would fail the
// comparison.
TEST_F(ConsentTest, PageButtonsOpenTheManagersLinksAndLeaveTheDialogOpen) {
  start();
  ConsentManager& c = dialog();
  c.OnPrivacyPolicyButtonClicked();
  c.OnTermsOfUserButtonClicked();
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{"https://example.com/privacy", "https://example.com/terms"}));
  EXPECT_TRUE(c.object().activeSelf());
}

// start() is not called, so nobody can take the age. The stored consent reads 0, and the privacy
// button opens nothing because its address belongs to the manager.
TEST_F(ConsentTest, WithoutAManagerConsentIsRefusedWithALogLine) {
  ConsentManager& c = dialog();
  c.OnSliderValueChange(30);
  c.OnConsentButtonPressed();
  c.OnPrivacyPolicyButtonClicked();
  EXPECT_TRUE(log.contains(LogLevel::Error, "ConsentManager: no AdsManager to take the consent"));
  EXPECT_EQ(store->getInt("consent"), 0);
  EXPECT_TRUE(launcher.opened.empty());
}

}  // namespace
}  // namespace rr
