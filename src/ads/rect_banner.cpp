#include "ads/rect_banner.h"

#include "ads/ads_manager.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(RectBanner) {
  t.staticField("Instance", &RectBanner::Instance);
  t.operation("ShowRectBanner", &RectBanner::ShowRectBanner);
  t.operation("HideRectBanner", &RectBanner::HideRectBanner);
}

void RectBanner::onEnabled() {
  Instance.claim(this);
  ShowRectBanner();
}

void RectBanner::onDisabled() {
  Instance.reset();
  HideRectBanner();
}

void RectBanner::ShowRectBanner() {
  // Scenes started on their own (tests, tools) have no manager: nothing to show then.
  if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowRectBanner();
}

void RectBanner::HideRectBanner() {
  if (AdsManager* ads = AdsManager::Instance.get()) ads->HideRectBanner();
}

}  // namespace rr
