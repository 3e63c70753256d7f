/*
 * Checks that the cross promotion provider passes interstitial and banner calls on to a
 * CrossPromotionManager in the same engine, and answers false or does nothing when there is none.
 * The tests never hand the manager to the provider, which has to find it by itself. readyManager
 * sets the loading flags by hand, so no download or cache takes part. Rewarded ads are declined,
 * and the formats that are not supported throw std::logic_error.
 */
#include "ads/cross_promotion_ads_provider.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ads/cross_promotion_manager.h"
#include "core/engine.h"
#include "ui/image.h"

namespace rr {
namespace {

// Console output is switched off for the length of a test and back on after it, since the switch
// is static; the messages are still captured in log.
struct CrossPromotionProviderTest : ::testing::Test {
  void SetUp() override { Log::setConsole(false); }
  void TearDown() override { Log::setConsole(true); }

  // A manager with one picture of each kind, as if its loaders had finished.
  CrossPromotionManager* readyManager() {
    Object* root = Object::create("CrossPromotion");
    Object* panel = Object::create("Panel", root);
    // Both surfaces start hidden, so an active one later shows that a call got through to it.
    panel->setActive(false);
    Image* banner = Object::create("Banner", root)->addComponent<Image>();
    banner->object().setActive(false);
    auto* m = root->addComponent<CrossPromotionManager>();
    m->interstitialADGameObject = panel;
    m->_bannerADGameObject = banner;
    // An image without pixels is enough, because these tests look at visibility and not at the
    // picture.
    auto texture = std::make_shared<RgbaImage>();
    // Sprites and store ids are parallel lists: position i in one belongs to position i in the
    // other, so they are pushed in pairs.
    m->interstitialSprites.push_back({texture});
    m->interstitialStoreID.push_back("com.maker.alpha");
    m->bannerSprites.push_back({texture});
    m->bannerStoreID.push_back("com.maker.beta");
    m->_isCrossPromotionInterstitialReady = true;
    m->_isCrossPromotionBannerReady = true;
    return m;
  }

  Engine engine;
  LogCapture log;
  // Members are initialised in order of declaration, so the engine already exists when this
  // creates an object in it.
  CrossPromotionAdsProvider* provider = Object::create("Ads")->addComponent<CrossPromotionAdsProvider>();
};

// One counter serves all three callbacks. Zero at the end means that a refusal is told by the
// return value alone, and the void calls have to return quietly.
TEST_F(CrossPromotionProviderTest, WithoutAManagerNothingIsAvailableOrShown) {
  int calls = 0;
  auto cb = [&](const std::string&) { ++calls; };
  provider->Initialize();
  EXPECT_FALSE(provider->CheckInterstitialIsAvailable());
  EXPECT_FALSE(provider->CheckBannerIsAvailable());
  EXPECT_FALSE(provider->CheckRewardIsAvailable());
  EXPECT_FALSE(provider->ShowInterstitialAd(cb, cb, cb));
  EXPECT_FALSE(provider->ShowBannerAd(cb, cb, cb));
  provider->LoadBannerAD();
  provider->HideBanner();
  provider->ShowHideBanner();
  provider->DestroyBanner();
  EXPECT_EQ(calls, 0);
}

TEST_F(CrossPromotionProviderTest, PassesInterstitialsAndBannersToTheRegisteredManager) {
  CrossPromotionManager* m = readyManager();
  EXPECT_TRUE(provider->CheckInterstitialIsAvailable());
  EXPECT_TRUE(provider->CheckBannerIsAvailable());

  std::vector<std::string> completed;
  int others = 0;
  ASSERT_TRUE(provider->ShowInterstitialAd([&](const std::string& s) { completed.push_back(s); },
                                           [&](const std::string&) { ++others; },
                                           [&](const std::string&) { ++others; }));
  EXPECT_TRUE(m->interstitialADGameObject->activeSelf());
  // The completion is looked for after the close, and carries a fixed text; the two other
  // callbacks share a counter that must stay at zero.
  m->OnCrossPromotionInterstitialADClosed();
  EXPECT_EQ(completed, (std::vector<std::string>{"Cross-promotion Interstitial"}));
  EXPECT_EQ(others, 0);

  // Empty functions are passed as callbacks, so the banner path has to cope with nobody to tell.
  EXPECT_TRUE(provider->ShowBannerAd({}, {}, {}));
  EXPECT_TRUE(m->_isCrossPromotionBannerAlreadyShowing);
  EXPECT_FALSE(provider->ShowBannerAd({}, {}, {})) << "already showing";
  provider->HideBanner();
  EXPECT_FALSE(m->_isCrossPromotionBannerAlreadyShowing);
  // Called on a hidden banner, this leaves it showing.
  provider->ShowHideBanner();
  EXPECT_TRUE(m->_isCrossPromotionBannerAlreadyShowing);
  // DestroyBanner deactivates the object but keeps it, which is why LoadBannerAD can bring it back
  // below.
  provider->DestroyBanner();
  EXPECT_FALSE(m->_bannerADGameObject->object().activeSelf());
  provider->LoadBannerAD();
  EXPECT_TRUE(m->_bannerADGameObject->object().activeSelf());
}

// A ready manager is present, so the refusal of rewarded ads comes from the provider itself and
// not from a missing manager.
TEST_F(CrossPromotionProviderTest, RewardedIsNeverServedAndUnsupportedFormatsThrow) {
  readyManager();
  int calls = 0;
  auto cb = [&](const std::string&) { ++calls; };
  EXPECT_FALSE(provider->ShowRewardedAd(cb, cb, cb));
  EXPECT_TRUE(log.contains("This is the log from cross promotion reward call."));
  EXPECT_FALSE(provider->CheckRewardIsAvailable());
  // These three have to return normally, in contrast to the calls in the table below.
  provider->LoadInterstitialAD();
  provider->LoadRewardedAD();
  provider->LoadAppOpenAD();

  const std::vector<std::pair<const char*, std::function<void()>>> unsupported = {
      {"ShowStaticInterstitialAd", [&] { provider->ShowStaticInterstitialAd(cb, cb, cb); }},
      {"CheckStaticInterstitialIsAvailable", [&] { provider->CheckStaticInterstitialIsAvailable(); }},
      {"LoadRectBanner", [&] { provider->LoadRectBanner(); }},
      {"ShowRectBanner", [&] { provider->ShowRectBanner(); }},
      {"HideRectBanner", [&] { provider->HideRectBanner(); }},
  };
  // A call that returns is recorded as a failure and the loop goes on to the next name. A
  // logic_error must mention the method that threw it, and an exception of another type leaves the
  // loop and fails the test.
  for (const auto& [name, call] : unsupported) {
    try {
      call();
      ADD_FAILURE() << name << " did not throw";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace rr
