#pragma once
// The cross-promotion data file as the publisher's server sends it. Reading maps members
// to fields by exact name: absent members (or null) keep their defaults and unknown ones
// are ignored, so the server can add members without breaking older builds.
#include <string>

#include "ads/banner_games_list.h"
#include "ads/interstitial_games_list.h"

namespace rr {

struct CrossPromotionData {
  InterstitialGamesList interstitialGamesList;
  BannerGamesList bannerGamesList;

  // Throws std::runtime_error naming the JSON path when the text is not JSON or a
  // member has the wrong type.
  static CrossPromotionData parse(const std::string& jsonText);
};

}  // namespace rr
