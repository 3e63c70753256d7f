/*
 * Answers the ad provider calls by forwarding them to the registered CrossPromotionManager, which
 * is looked up afresh for each forwarded call, so this component has nothing to start or release.
 * Without a manager, the supported shows and checks answer false and the hide calls do nothing.
 * Loading an interstitial, rewarded or app-open ad is an empty step here. Operations for static
 * interstitials and rectangle banners throw.
 */
#include "ads/cross_promotion_ads_provider.h"

#include <stdexcept>
#include <string>

#include "ads/cross_promotion_manager.h"
#include "core/log.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// With no manager registered there is nothing to show and nothing available.
CrossPromotionManager* manager() { return CrossPromotionManager::Instance.get(); }

// Being noreturn, it lets the bool operations below end without a return statement; the caller
// gets a std::logic_error that names the operation.
[[noreturn]] void notSupported(const char* operation) {
  throw std::logic_error(std::string("CrossPromotionAdsProvider.") + operation + " is not implemented");
}

}  // namespace

void CrossPromotionAdsProvider::Initialize() {}

bool CrossPromotionAdsProvider::ShowBannerAd(StatusCallback, StatusCallback, StatusCallback) {
  CrossPromotionManager* m = manager();
  // The three callbacks are dropped: a banner reports only through the return value, which is
  // false while the pictures are not ready or a cross-promotion banner is already up.
  return m && m->ShowCrossPromotionBannerAD();
}

bool CrossPromotionAdsProvider::ShowInterstitialAd(StatusCallback onCompleteCallBack, StatusCallback onSkippedCallBack,
                                                   StatusCallback onFailedCallBack) {
  CrossPromotionManager* m = manager();
  // With no manager the && stops early, so the callbacks are neither moved nor run.
  return m && m->ShowCrossPromotionInterstitialAD(std::move(onCompleteCallBack), std::move(onSkippedCallBack),
                                                  std::move(onFailedCallBack));
}

bool CrossPromotionAdsProvider::ShowStaticInterstitialAd(StatusCallback, StatusCallback, StatusCallback) {
  notSupported("ShowStaticInterstitialAd");
}

bool CrossPromotionAdsProvider::ShowRewardedAd(StatusCallback, StatusCallback, StatusCallback) {
  Log::info("This is the log from cross promotion reward call.");
  return false;
}

void CrossPromotionAdsProvider::LoadBannerAD() {
  // Pictures are loaded by the manager itself, so this only tries to put a ready banner on screen
  // and drops the answer.
  if (CrossPromotionManager* m = manager()) m->ShowCrossPromotionBannerAD();
}

void CrossPromotionAdsProvider::LoadInterstitialAD() {}
void CrossPromotionAdsProvider::LoadRewardedAD() {}
void CrossPromotionAdsProvider::LoadAppOpenAD() {}

bool CrossPromotionAdsProvider::CheckRewardIsAvailable() { return false; }

bool CrossPromotionAdsProvider::CheckInterstitialIsAvailable() {
  CrossPromotionManager* m = manager();
  return m && m->_isCrossPromotionInterstitialReady;
}

bool CrossPromotionAdsProvider::CheckStaticInterstitialIsAvailable() {
  notSupported("CheckStaticInterstitialIsAvailable");
}

bool CrossPromotionAdsProvider::CheckBannerIsAvailable() {
  CrossPromotionManager* m = manager();
  return m && m->_isCrossPromotionBannerReady;
}

void CrossPromotionAdsProvider::HideBanner() {
  if (CrossPromotionManager* m = manager()) m->HideCrossPromotionBanner();
}

void CrossPromotionAdsProvider::ShowHideBanner() {
  if (CrossPromotionManager* m = manager()) m->ShowCrossPromotionBannerAD();
}

void CrossPromotionAdsProvider::DestroyBanner() {
  // Same as HideBanner: the pictures stay in the manager's lists, so a later show needs no new
  // download.
  if (CrossPromotionManager* m = manager()) m->HideCrossPromotionBanner();
}

void CrossPromotionAdsProvider::LoadRectBanner() { notSupported("LoadRectBanner"); }
void CrossPromotionAdsProvider::ShowRectBanner() { notSupported("ShowRectBanner"); }
void CrossPromotionAdsProvider::HideRectBanner() { notSupported("HideRectBanner"); }

RR_REFLECT(CrossPromotionAdsProvider) {
  using P = CrossPromotionAdsProvider;
  t.operation("Initialize", &P::Initialize);
  t.operation("LoadBannerAD", &P::LoadBannerAD);
  t.operation("HideBanner", &P::HideBanner);
  t.operation("ShowHideBanner", &P::ShowHideBanner);
  t.operation("DestroyBanner", &P::DestroyBanner);
}

}  // namespace rr
