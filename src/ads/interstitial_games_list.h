#pragma once
// The interstitial part of the cross-promotion data file.
#include <string>
#include <vector>

namespace rr {

struct InterstitialGamesList {
  struct InterstitialData {
    std::string bundleID;            // the promoted game's package identifier
    std::string portraitImagePath;   // picture address for portrait screens
    std::string landscapeImagePath;  // picture address for every other orientation
  };
  std::vector<InterstitialData> interstitialDataList;  // in display-index order
};

}  // namespace rr
