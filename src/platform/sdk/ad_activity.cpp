#include "sdk/ad_activity.h"

#include <mutex>

namespace rr {

namespace {

struct State {
  std::mutex mutex;
  AdActivity::Listener listener;
};

State& activityState() {
  static State s;
  return s;
}

}  // namespace

void AdActivity::setListener(Listener listener) {
  std::lock_guard lock(activityState().mutex);
  activityState().listener = std::move(listener);
}

bool AdActivity::isFullScreen(const std::string& format) {
  return format == "interstitial" || format == "rewarded" || format == "appOpen";
}

void AdActivity::report(const std::string& format, const std::string& network, const std::string& action) {
  // Held while telling, so the app can drop its listener without racing a network thread.
  std::lock_guard lock(activityState().mutex);
  if (activityState().listener) activityState().listener(format, network, action, isFullScreen(format));
}

}  // namespace rr
