#include "ads/rewarded_button.h"

#include "ads/ads_manager.h"
#include "core/log.h"
#include "scene/reflection.h"
#include "store/store.h"

namespace rr {

RR_REFLECT(RewardedButton) {
  t.field("isItemUnlocked", &RewardedButton::isItemUnlocked);
  t.field("prefName", &RewardedButton::prefName);
  t.field("_itemButton", &RewardedButton::_itemButton);
  t.operation("ShowRewardAd", &RewardedButton::ShowRewardAd);
  t.operation("UnlockItem", &RewardedButton::UnlockItem);
}

void RewardedButton::onEnabled() {
  if (isItemUnlocked) {
    object().setActive(false);
    return;
  }
  _itemButton = getComponent<Button>();
  // One listener for the button's lifetime: one press asks for one ad, however often the
  // button has been shown again.
  if (Button* button = _itemButton.get(); button && !listening_) {
    button->addListener([self = Ref<RewardedButton>(this)] {
      if (self) self->ShowRewardAd();
    });
    listening_ = true;
  }
  if (!prefName.empty() && Store::active().getInt(prefName, 0) > 0) {
    isItemUnlocked = true;
    object().setActive(false);
  }
}

void RewardedButton::ShowRewardAd() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) {
    Log::error("RewardedButton: no AdsManager to show a rewarded ad");
    return;
  }
  // A reward that arrives after the button's scene has gone is still kept.
  ads->ShowRewardAd([self = Ref<RewardedButton>(this), key = prefName](const std::string& status) {
    if (self)
      self->UnlockItem(status);
    else if (!key.empty())
      Store::active().setInt(key, 1);
  });
}

void RewardedButton::UnlockItem(const std::string& /*status*/) {
  if (prefName.empty())
    Log::warning("RewardedButton: no prefName on " + object().path() + "; the unlock is not saved");
  else
    Store::active().setInt(prefName, 1);
  isItemUnlocked = true;
  object().setActive(false);
}

}  // namespace rr
