/*
 * Describes the promotion list and its entries to the reflection layer, each member under a string
 * equal to its own name.
 */
#include "ads/interstitial_games_list.h"

#include "scene/reflection.h"

namespace rr {

using InterstitialData = InterstitialGamesList::InterstitialData;

RR_RECORD(InterstitialData) {
  t.field("bundleID", &InterstitialData::bundleID);
  t.field("portraitImagePath", &InterstitialData::portraitImagePath);
  t.field("landscapeImagePath", &InterstitialData::landscapeImagePath);
}

RR_RECORD(InterstitialGamesList) { t.field("interstitialDataList", &InterstitialGamesList::interstitialDataList); }

}  // namespace rr
