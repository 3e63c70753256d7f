#pragma once
// What the simulated ad networks have on screen, for the desktop build to draw and for
// tests to read: banner and medium-rectangle views with a place, and at most one
// full-screen overlay per network. Units are density-independent pixels of the
// profile's screen, origin at the top left.
#include <string>

#include "core/math.h"

namespace rr {

struct AdViewState {
  std::string network;  // "admob", "applovin"
  std::string format;   // "banner", "mrec"
  std::string unit;
  std::string position;  // the network's name of the place ("Bottom", "TopCenter", "Custom")
  int x = 0, y = 0, width = 0, height = 0;
  bool loaded = false;
  bool visible = false;  // loaded, shown and not hidden
  std::string adSource;  // who filled it, once loaded
  Color background{0, 0, 0, 0};
};

struct AdOverlayState {
  std::string network;
  std::string format;  // "interstitial", "rewarded", "appOpen"
  std::string unit;
  std::string adSource;
  double shownAt = 0;    // on the network's clock
  double closesAt = 0;   // closes itself then unless closed before
  double rewardAt = -1;  // rewarded: when the reward is granted; -1: none
  bool rewardGranted = false;
};

}  // namespace rr
