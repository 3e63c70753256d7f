#pragma once
// Where the ad networks tell what is on screen: an ad shown or closed ("shown",
// "closed", "hidden", "destroyed"). The app points the listener at the scenario trace;
// without one, nothing is told. Any thread.
#include <functional>
#include <string>

namespace rr {

class AdActivity {
 public:
  AdActivity() = delete;

  // `format`: "banner", "mrec", "interstitial", "rewarded", "appOpen"; full-screen
  // formats are the last three. `network`: "admob", "applovin".
  using Listener = std::function<void(const std::string& format, const std::string& network,
                                      const std::string& action, bool fullScreen)>;
  static void setListener(Listener listener);
  static void report(const std::string& format, const std::string& network, const std::string& action);
  static bool isFullScreen(const std::string& format);
};

}  // namespace rr
