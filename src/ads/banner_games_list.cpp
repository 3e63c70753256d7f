/*
 * Registers the banner list and its entry record field by field, under the same names as the JSON
 * members that CrossPromotionData::parse reads.
 */
#include "ads/banner_games_list.h"

#include "scene/reflection.h"

namespace rr {

using BannerData = BannerGamesList::BannerData;

RR_RECORD(BannerData) {
  t.field("bundleID", &BannerData::bundleID);
  t.field("portraitImagePath", &BannerData::portraitImagePath);
  t.field("landscapeImagePath", &BannerData::landscapeImagePath);
}

RR_RECORD(BannerGamesList) {
  t.field("bannerRefreshTime", &BannerGamesList::bannerRefreshTime);
  t.field("bannerDataList", &BannerGamesList::bannerDataList);
}

}  // namespace rr
