#pragma once
// What the simulated ad networks have on screen, for the desktop build to draw and for
// tests to read: banner and medium-rectangle views with a place, and at most one
// full-screen overlay per network. Units are density-independent pixels of the
// profile's screen, origin at the top left.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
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

// The two desktop simulations keep their full-screen ad the same way: a `Core` with a
// `mutex`, an optional `overlay` (with `state` and `id`), `post(delay, task)` onto the
// network's thread and `finishShow(id)`.
template <class Core>
std::optional<AdOverlayState> overlayStateOf(Core& core) {
  std::lock_guard lock(core.mutex);
  if (!core.overlay) return std::nullopt;
  return core.overlay->state;
}

// Closes the overlay on the network's thread, as the player's close control does; false
// when none is shown.
template <class Core>
bool closeOverlayOf(const std::shared_ptr<Core>& core) {
  uint64_t id;
  {
    std::lock_guard lock(core->mutex);
    if (!core->overlay) return false;
    id = core->overlay->id;
  }
  core->post(0, [core, id] { core->finishShow(id); });
  return true;
}

}  // namespace rr
