// The small ad widgets: no-internet panel, update button, rectangle banner, rewarded unlock.
#include <gtest/gtest.h>

#include "ads/game_update.h"
#include "ads/internet_connectivity.h"
#include "ads/rect_banner.h"
#include "ads/rewarded_button.h"
#include "ads_manager_fixture.h"
#include "ui/button.h"

namespace rr {
namespace {

// Each test calls start() itself, after SetUp has assigned rewarded ads to a network through
// configure. The launcher is handed to the application so that store links are recorded in its
// opened list.
class WidgetsTest : public AdsManagerFixture {
 protected:
  void SetUp() override {
    AdsManagerFixture::SetUp();
    engine.application().setLauncher(&launcher);
    configure = [](AdsManager& m) { m.rewardedNetworkType = NetworkType::Admob; };
  }
  // Both components are added inside a build, so the button is enabled at endBuild with its key
  // already set; enabling is when it looks up whether the item is unlocked. The reference is valid
  // only while the object lives.
  RewardedButton& rewardedButton(const std::string& key) {
    engine.beginBuild();  // fields before its enabling, as a scene file sets them
    Object* o = Object::create("Unlock");
    button = o->addComponent<Button>();
    auto* r = o->addComponent<RewardedButton>();
    r->prefName = key;
    engine.endBuild();
    return *r;
  }
  RecordingLauncher launcher;
  // Set by rewardedButton() to the newest button and null until then.
  Button* button = nullptr;
};

TEST_F(WidgetsTest, NoInternetPanelHidesInTheFirstFrameItHasNoReasonToShow) {
  AdsManager& m = start();
  m.internetConnectivityState = true;
  engine.application().setInternetReachable(false);
  Object* panel = Object::create("NoInternet");
  panel->addComponent<InternetConnectivity>();
  run(0.2);
  EXPECT_TRUE(panel->activeSelf()) << "offline with the check on: it stays";

  engine.application().setInternetReachable(true);
  run(0.02);
  EXPECT_FALSE(panel->activeSelf());

  // Offline again before the panel is reactivated, so that only the switched-off check can be what
  // hides it.
  engine.application().setInternetReachable(false);
  panel->setActive(true);
  m.internetConnectivityState = false;
  run(0.02);
  EXPECT_FALSE(panel->activeSelf()) << "the check switched off";
}

TEST_F(WidgetsTest, UpdateButtonOpensThisAppsStorePageOnlyForAPlainIdentifier) {
  auto* update = Object::create("Update")->addComponent<GameUpdate>();
  engine.application().setIdentifier("com.ragdollrumble.game");
  update->OnUpdateButtonPressed();
  EXPECT_EQ(launcher.opened, (std::vector<std::string>{"market://details?id=com.ragdollrumble.game"}));

  // None of these is a plain package id: they hold a query character, a path, nothing at all, a
  // leading dash or a space. Each would change what the link means.
  for (const char* bad : {"com.x&q=1", "com.x/../y", "", "-rf", "com x"}) {
    // Emptied for each case, or the valid link opened above would fail the check.
    launcher.opened.clear();
    engine.application().setIdentifier(bad);
    update->OnUpdateButtonPressed();
    EXPECT_TRUE(launcher.opened.empty()) << bad;
  }
  EXPECT_TRUE(log.contains(LogLevel::Error,
                           "GameUpdate: the app identifier \"com.x&q=1\" is not a package id; the store page is not opened"));
}

// The instance follows the last rectangle enabled, but disabling either one clears it. RectB is
// still active after RectA goes, yet ShowBanner no longer finds it.
TEST_F(WidgetsTest, DisablingOneOfTwoRectanglesClearsTheInstanceAndHides) {
  start();
  loaded({});
  calls.clear();
  Object* a = Object::create("RectA");
  auto* ra = a->addComponent<RectBanner>();
  EXPECT_EQ(RectBanner::Instance.get(), ra);
  Object* b = Object::create("RectB");
  auto* rb = b->addComponent<RectBanner>();
  EXPECT_EQ(RectBanner::Instance.get(), rb) << "the last enabled wins";
  // Each enabling asks both providers in order, so two rectangles give four calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowRectBanner", "Mediation:ShowRectBanner",
                                             "Primary:ShowRectBanner", "Mediation:ShowRectBanner"}));

  calls.clear();
  a->setActive(false);
  EXPECT_FALSE(RectBanner::Instance) << "any disabling clears it";
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:HideRectBanner", "Mediation:HideRectBanner"}));
  calls.clear();
  AdsManager::Instance->ShowBanner();
  EXPECT_EQ(calls, std::vector<std::string>{}) << "no banner network, and no live rectangle to take along";
}

// A press only asks for the ad; the unlock, the stored 1 and the hiding all wait for the
// provider's completion.
TEST_F(WidgetsTest, RewardedButtonUnlocksAndPersistsOnTheReward) {
  start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  primary.rewardLoaded = true;
  RewardedButton& r = rewardedButton("SkinGold");
  ASSERT_TRUE(r.object().activeSelf());
  EXPECT_EQ(r._itemButton.get(), button);
  calls.clear();

  button->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowRewardedAd"}));
  EXPECT_FALSE(r.isItemUnlocked) << "nothing before the reward";
  primary.complete("Rewarded Completed");
  EXPECT_TRUE(r.isItemUnlocked);
  EXPECT_EQ(store->getInt("SkinGold"), 1);
  EXPECT_FALSE(r.object().activeSelf());

  // Enabling checks the unlock again, so switching the object on by hand does not bring the button
  // back.
  r.object().setActive(true);
  EXPECT_FALSE(r.object().activeSelf()) << "an unlocked button hides itself";
}

// No provider has a reward loaded, so the press brings up the notice under the manager's object in
// place of an ad.
TEST_F(WidgetsTest, RewardedButtonWithoutAnAdStaysLockedAndTheNoticeShows) {
  start();
  loaded({});
  RewardedButton& r = rewardedButton("SkinGold");
  button->click();
  EXPECT_NE(AdsManager::Instance->object().find("NoRewardNotice(Clone)"), nullptr);
  run(2);
  EXPECT_TRUE(r.object().activeSelf());
  EXPECT_FALSE(r.isItemUnlocked);
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(store->getInt("SkinGold", -1), -1) << "nothing persisted";
}

TEST_F(WidgetsTest, RewardedButtonAlreadyUnlockedHidesWithoutAskingForAnAd) {
  // Stored before the button is built, because the lookup happens as it is enabled.
  store->setInt("SkinGold", 1);
  start();
  loaded({});
  provider(0).rewardLoaded = true;
  calls.clear();
  RewardedButton& r = rewardedButton("SkinGold");
  EXPECT_TRUE(r.isItemUnlocked);
  EXPECT_FALSE(r.object().activeSelf());
  EXPECT_TRUE(calls.empty());
}

// The button is enabled four times, once when built and three times here. If every enabling left a
// click listener behind, one press would ask for several ads.
TEST_F(WidgetsTest, RewardedButtonShownAgainStillAsksOnceAPress) {
  start();
  loaded({});
  provider(0).rewardLoaded = true;
  RewardedButton& r = rewardedButton("SkinGold");
  for (int i = 0; i < 3; ++i) {
    r.object().setActive(false);
    r.object().setActive(true);
  }
  calls.clear();
  button->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"Primary:ShowRewardedAd"}));
  EXPECT_EQ(AdsManager::Instance->object().find("NoRewardNotice(Clone)"), nullptr);
}

TEST_F(WidgetsTest, RewardEarnedAfterTheButtonsSceneWentIsStillKept) {
  start();
  loaded({});
  ScriptedProvider& primary = provider(0);
  primary.rewardLoaded = true;
  RewardedButton& r = rewardedButton("SkinGold");
  button->click();
  // From the next frame on, r and button refer to destroyed objects and must not be used, so the
  // test checks only the store. The reward must be saved without help from the button.
  Object::destroy(&r.object());
  run(0.02);
  primary.complete("Rewarded Completed");
  EXPECT_EQ(store->getInt("SkinGold"), 1);
}

}  // namespace
}  // namespace rr
