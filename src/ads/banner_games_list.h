#pragma once
// The banner part of the cross-promotion data file.
#include <string>
#include <vector>

namespace rr {

struct BannerGamesList {
  struct BannerData {
    std::string bundleID;
    std::string portraitImagePath;
    std::string landscapeImagePath;
  };
  int bannerRefreshTime = 10;  // carried in the data; nothing reads it
  std::vector<BannerData> bannerDataList;
};

}  // namespace rr
