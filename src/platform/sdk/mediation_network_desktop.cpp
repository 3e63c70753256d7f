/*
 * Plays out ad loads and shows on a timer, with outcomes drawn from a seeded profile. Public
 * methods forward to a shared Core, which fixes the outcome of a load or show under its mutex at
 * the time of the call and posts the result to the network thread. The posted task updates the
 * stored state, then raises the matching event with the mutex released, so a handler may call back
 * in. Views, loaded units and the single overlay live in Core. Tasks hold Core by shared pointer,
 * so they can still run after the network is gone, but then raise nothing.
 */
#include "sdk/mediation_network_desktop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include "sdk/ad_activity.h"

namespace rr {

namespace {

constexpr const char* kMediationNetwork = "applovin";
// A loaded ad counts as ready for less than this long: one loaded at 100 is ready at 3699 and
// expired at 3700.
constexpr double kMediationExpirySeconds = 3600;

// Turns the failure kind set by decideLoad into the error given to handlers. An unknown or unset
// kind falls through to NoFill, so callers may call this even for a load that filled, as they then
// ignore the result.
MediationErrorInfo mediationLoadError(const std::string& kind) {
  if (kind == "network") return {MediationErrorCode::NoNetwork, "No network connection."};
  if (kind == "timeout") return {MediationErrorCode::NetworkTimeout, "The request timed out."};
  if (kind == "internal") return {MediationErrorCode::Unspecified, "Internal error."};
  return {MediationErrorCode::NoFill, "No fill."};
}

// Maps the internal format key to the format name carried in MediationAdInfo. A key not listed,
// "appOpen" among them, gives APPOPEN, so a new format needs its own line here.
const char* sdkFormat(const std::string& format) {
  if (format == "banner") return "BANNER";
  if (format == "mrec") return "MREC";
  if (format == "interstitial") return "INTER";
  if (format == "rewarded") return "REWARDED";
  return "APPOPEN";
}

}  // namespace

// State shared between the network object and the tasks it has posted. Methods that post take
// `self`, a shared pointer to this same object, and capture it so that the state lives until the
// last task has run.
struct DesktopMediationNetwork::Core {
  // One banner or medium rectangle. `showRequested` is what the caller asked for and state.visible
  // is what is on screen; they differ while the ad has not loaded.
  struct View {
    AdViewState state;
    bool showRequested = false;
    // Set at the first impression, so hiding and showing the same load again pays nothing more.
    // Creating the view anew resets it.
    bool paidThisLoad = false;
    // Goes up each time the view is created over an existing one, so that a result posted for the
    // replaced view can be told apart.
    uint64_t generation = 0;
    MediationAdInfo info;
    std::vector<std::string> extras;
  };
  // The load state of one full-screen ad unit. Entries stay in the map after a show; only the
  // `ready` flag is cleared.
  struct Unit {
    bool loading = false;
    bool ready = false;
    double loadedAt = 0;
    MediationAdInfo info;
  };
  // The full-screen ad now on screen. The id lets timers posted for one show notice that it has
  // closed or that another has taken its place.
  struct Show {
    uint64_t id = 0;
    AdOverlayState state;
    MediationAdInfo info;
  };
  using Key = std::pair<std::string, std::string>;  // format, unit

  // Guards the fields below and is not recursive, so post, raise and the public methods must be
  // called without it. Where both locks are needed, `raising` is taken first; the opposite order
  // could deadlock against raise or the destructor.
  mutable std::mutex mutex;
  // Held while raising, so the network is not freed under a handler running on its thread.
  std::recursive_mutex raising;
  // The thread and owner are cleared by the destructor. From then on post drops its task, raise
  // does nothing and now returns 0.
  AdNetworkThread* thread = nullptr;
  DesktopMediationNetwork* owner = nullptr;
  AdSimulationProfile profile;
  // Seeded from the profile, so the order in which chances are drawn is part of the simulated
  // result. An added or moved draw changes the later outcomes for the same seed.
  std::mt19937 random;
  size_t sourceTurn = 0;
  // Shared by ad ids and show ids, so neither sequence is necessarily without gaps. setProfile
  // does not reset it, which keeps ids unique across profiles.
  uint64_t nextId = 1;
  std::string sdkKey;
  bool initialized = false;
  bool debugger = false;
  std::map<Key, View> views;
  std::map<Key, Unit> units;
  std::optional<Show> overlay;
  std::function<bool()> reachable;  // the platform's answer; unset: always
  std::map<std::string, int> failedFirst;  // per format

  void post(double delay, std::function<void()> task) {
    std::lock_guard lock(mutex);
    if (thread) thread->post(delay, std::move(task));
  }
  // Runs `f` with the live network, or not at all once it has gone.
  template <class F>
  void raise(F&& f) {
    // Held for the whole handler call, so a destructor on another thread waits until the handler
    // returns. It is recursive because a handler may cause another event to be raised on the same
    // thread.
    std::lock_guard hold(raising);
    DesktopMediationNetwork* n;
    {
      // The mutex covers only the read of the owner. Keeping it during `f` would deadlock as soon
      // as a handler called a method such as showBanner.
      std::lock_guard lock(mutex);
      n = owner;
    }
    if (n) f(*n);
  }
  double now() const { return thread ? thread->now() : 0; }  // mutex held
  // Returns true with the given chance. Chances of 0 or less and 1 or more are settled without
  // using up a random number, so they leave the sequence where it was; 0.25 is true when the drawn
  // value in [0, 1) is below 0.25.
  bool draw(double chance) {                                 // mutex held
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::generate_canonical<double, 32>(random) < chance;
  }
  // mutex held: one load's outcome (reachability, the scripted failures, then fill).
  bool decideLoad(const AdFormatBehaviour& b, const std::string& format, std::string& errorKind) {
    // The `reachable` callback runs with the mutex held, so it must not call back into this
    // network. The count in failedFirst starts at 0 for a format not seen before and is kept
    // between loads of that format.
    return decideAdLoad(b, !reachable || reachable(), failedFirst[format], [this](double c) { return draw(c); },
                        errorKind);
  }
  // Builds the ad details for a filled load and moves on to the next source. With three sources,
  // turns 0, 1, 2 and 3 use entries 0, 1, 2 and 0. The list must not be empty, because its size is
  // the divisor. Failed loads do not call this, so they use up no turn.
  MediationAdInfo info(const std::string& format, const std::string& unit, double revenue) {  // mutex held
    auto sources = profile.adSources(kMediationNetwork);
    return {unit, sdkFormat(format), sources[sourceTurn++ % sources.size()], "desktop-" + std::to_string(nextId++),
            "", revenue};
  }
  // Works out the top-left corner from the screen and view sizes, so width and height must be set
  // first and place called again whenever they change. On a 400 by 800 screen a 320 by 50 view at
  // BottomCenter gets x = (400 - 320) / 2 = 40 and y = 800 - 50 = 750.
  void place(View& v, MediationAdPosition position) {  // mutex held
    const int W = profile.screenWidth(), H = profile.screenHeight();
    AdViewState& s = v.state;
    s.position = mediationAdPositionName(position);
    const int left = 0, centre = (W - s.width) / 2, right = W - s.width;
    const int top = 0, middle = (H - s.height) / 2, bottom = H - s.height;
    switch (position) {
      case MediationAdPosition::TopLeft: s.x = left, s.y = top; break;
      case MediationAdPosition::TopCenter: s.x = centre, s.y = top; break;
      case MediationAdPosition::TopRight: s.x = right, s.y = top; break;
      case MediationAdPosition::Centered: s.x = centre, s.y = middle; break;
      case MediationAdPosition::CenterLeft: s.x = left, s.y = middle; break;
      case MediationAdPosition::CenterRight: s.x = right, s.y = middle; break;
      case MediationAdPosition::BottomLeft: s.x = left, s.y = bottom; break;
      case MediationAdPosition::BottomCenter: s.x = centre, s.y = bottom; break;
      case MediationAdPosition::BottomRight: s.x = right, s.y = bottom; break;
    }
  }
  // Picks the event group for a view; a format other than "mrec" goes to the banner events.
  ViewEvents& viewEvents(DesktopMediationNetwork& n, const std::string& format) {
    return format == "mrec" ? n.mrecEvents : n.bannerEvents;
  }
  FullScreenEvents& fullScreenEvents(DesktopMediationNetwork& n, const std::string& format) {
    if (format == "rewarded") return n.rewardedEvents;
    if (format == "appOpen") return n.appOpenEvents;
    return n.interstitialEvents;
  }

  // ---- views ----
  void create(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit,
              MediationAdPosition position) {
    // Results are copied into these locals under the mutex, because the report and the post below
    // must happen after it is released.
    uint64_t generation;
    bool filled;
    double seconds;
    MediationErrorInfo error;
    bool wasVisible = false;
    {
      std::lock_guard lock(mutex);
      // Read before the view is overwritten, so that a visible view being replaced is still
      // reported as destroyed.
      if (auto old = views.find({format, unit}); old != views.end()) wasVisible = old->second.state.visible;
      View& v = views[{format, unit}];
      const uint64_t previous = v.generation;
      // Clears everything from the earlier view, including its show request, background and extra
      // parameters. The generation alone carries on: replacing generation 1 gives 2, and
      // viewLoaded then drops the result still queued for 1.
      v = View{};
      v.generation = generation = previous + 1;
      v.state.network = kMediationNetwork;
      v.state.format = format;
      v.state.unit = unit;
      v.state.width = format == "mrec" ? 300 : 320;
      v.state.height = format == "mrec" ? 250 : 50;
      place(v, position);
      AdFormatBehaviour b = profile.behaviour(kMediationNetwork, format);
      std::string kind;
      // The outcome is settled now, at the request, and only its delivery waits for loadSeconds. A
      // change of reachability or profile in between does not alter it.
      filled = decideLoad(b, format, kind);
      seconds = b.loadSeconds;
      error = mediationLoadError(kind);
      if (filled) v.info = info(format, unit, b.revenue);
    }
    if (wasVisible) AdActivity::report(format, kMediationNetwork, "destroyed");
    post(seconds, [self, format, unit, generation, filled, error] {
      self->viewLoaded(self, format, unit, generation, filled, error);
    });
  }

  // Delivers the result of create on the network thread. A failed view stays in the map unloaded,
  // so it can be shown only after being created again.
  void viewLoaded(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit,
                  uint64_t generation, bool filled, const MediationErrorInfo& error) {
    MediationAdInfo adInfo;
    {
      std::lock_guard lock(mutex);
      auto it = views.find({format, unit});
      // The view may have been destroyed or replaced while the load was pending; then neither
      // state nor event follows.
      if (it == views.end() || it->second.generation != generation) return;
      adInfo = it->second.info;
      if (filled) {
        it->second.state.loaded = true;
        it->second.state.adSource = adInfo.networkName;
      }
    }
    if (!filled) {
      raise([&](DesktopMediationNetwork& n) { viewEvents(n, format).onAdLoadFailed.raise(unit, error); });
      return;
    }
    raise([&](DesktopMediationNetwork& n) { viewEvents(n, format).onAdLoaded.raise(unit, adInfo); });
    // Shows the view if it was requested before the load finished. This comes after onAdLoaded, so
    // handlers hear of the load first, and a handler that destroys the view leaves nothing for
    // this call to find.
    updateVisibility(self, format, unit);
  }

  // Records the wish to show or hide. A show before the load completes is remembered and takes
  // effect in viewLoaded; a call for a view not yet created is ignored.
  void setShown(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit, bool shown) {
    {
      std::lock_guard lock(mutex);
      auto it = views.find({format, unit});
      if (it == views.end()) return;
      it->second.showRequested = shown;
    }
    updateVisibility(self, format, unit);
  }

  // Brings the visible flag in line and pays the first impression of each load.
  void updateVisibility(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit) {
    bool changed, visible, pay = false;
    MediationAdInfo adInfo;
    {
      std::lock_guard lock(mutex);
      auto it = views.find({format, unit});
      if (it == views.end()) return;
      View& v = it->second;
      // Both conditions are needed, so setShown and viewLoaded can arrive in either order and end
      // in the same state.
      visible = v.state.loaded && v.showRequested;
      changed = visible != v.state.visible;
      v.state.visible = visible;
      if (visible && !v.paidThisLoad) {
        // Marked as paid under the mutex before the event is posted, so two calls at once cannot
        // both pay.
        v.paidThisLoad = pay = true;
        adInfo = v.info;
      }
    }
    if (changed) AdActivity::report(format, kMediationNetwork, visible ? "shown" : "hidden");
    if (pay)
      post(0, [self, format, unit, adInfo] {
        self->raise([&](DesktopMediationNetwork& n) { self->viewEvents(n, format).onAdRevenuePaid.raise(unit, adInfo); });
      });
  }

  // Removes the view without raising an event. Activity is reported only if it was visible, and a
  // load still pending finds no entry and ends quietly.
  void destroyView(const std::string& format, const std::string& unit) {
    bool wasVisible;
    {
      std::lock_guard lock(mutex);
      auto it = views.find({format, unit});
      if (it == views.end()) return;
      wasVisible = it->second.state.visible;
      views.erase(it);
    }
    if (wasVisible) AdActivity::report(format, kMediationNetwork, "destroyed");
  }

  // ---- full-screen ----
  void load(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit) {
    bool filled;
    double seconds;
    MediationErrorInfo error;
    MediationAdInfo adInfo;
    {
      std::lock_guard lock(mutex);
      Unit& u = units[{format, unit}];
      // A request during a load, or while an unexpired ad is held, returns without any event. An
      // expired ad passes this test and is replaced.
      if (u.loading || (u.ready && now() - u.loadedAt < kMediationExpirySeconds)) return;  // the SDK keeps one per unit
      u.loading = true;
      u.ready = false;
      AdFormatBehaviour b = profile.behaviour(kMediationNetwork, format);
      std::string kind;
      filled = decideLoad(b, format, kind);
      seconds = b.loadSeconds;
      error = mediationLoadError(kind);
      if (filled) adInfo = info(format, unit, b.revenue);
    }
    // State is written before the event is raised, so an onAdLoaded handler can show the ad
    // straight away. Expiry counts from this moment and not from the request.
    post(seconds, [self, format, unit, filled, error, adInfo] {
      {
        std::lock_guard lock(self->mutex);
        Unit& u = self->units[{format, unit}];
        u.loading = false;
        u.ready = filled;
        u.loadedAt = self->now();
        u.info = adInfo;
      }
      self->raise([&](DesktopMediationNetwork& n) {
        if (filled)
          self->fullScreenEvents(n, format).onAdLoaded.raise(unit, adInfo);
        else
          self->fullScreenEvents(n, format).onAdLoadFailed.raise(unit, error);
      });
    });
  }

  // Expiry is checked at each query, as no timer clears the flag; an expired ad just stops
  // answering true.
  bool ready(const std::string& format, const std::string& unit) const {
    std::lock_guard lock(mutex);
    auto it = units.find({format, unit});
    return it != units.end() && it->second.ready && now() - it->second.loadedAt < kMediationExpirySeconds;
  }

  // Decides the whole course of a show up front: failure, skip, reward time and closing time. It
  // then posts the events for each, so the caller gets failures through onAdDisplayFailed and not
  // as a return value.
  void show(const std::shared_ptr<Core>& self, const std::string& format, const std::string& unit,
            const std::string& placement) {
    std::optional<MediationErrorInfo> error;
    MediationAdInfo adInfo;
    uint64_t id = 0;
    double closeAfter = 0, rewardAfter = -1;
    {
      std::lock_guard lock(mutex);
      auto it = units.find({format, unit});
      const bool isReady = it != units.end() && it->second.ready && now() - it->second.loadedAt < kMediationExpirySeconds;
      // A unit that is not ready has no stored ad, so the failure event gets details built from
      // the unit, format and placement, with zero revenue.
      adInfo = isReady ? it->second.info : MediationAdInfo{unit, sdkFormat(format), "", "", placement, 0};
      adInfo.placement = placement;
      AdFormatBehaviour b = profile.behaviour(kMediationNetwork, format);
      // Readiness is tested before the overlay, so a unit without an ad reports
      // FullscreenAdNotReady even while another ad is showing.
      if (!isReady) {
        error = MediationErrorInfo{MediationErrorCode::FullscreenAdNotReady, "The ad is not ready."};
      } else if (overlay) {
        // The loaded ad is not used up here and can be shown once the current overlay closes.
        error = MediationErrorInfo{MediationErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing."};
      } else {
        // The ad is spent from here on, even if the display then fails, so the unit needs a new
        // load.
        it->second.ready = false;
        if (draw(b.displayError)) {
          error = MediationErrorInfo{MediationErrorCode::AdDisplayFailed, "The ad could not be displayed."};
        } else {
          const bool rewarded = format == "rewarded";
          // The reward is never due later than the full show. With rewardSeconds 25 and
          // showSeconds 30, a watched ad rewards at 25 and closes at 30, while a skipped one
          // closes at 25 / 2 = 12.5 with no reward. With rewardSeconds 40 the reward time is cut
          // to 30.
          const double rewardAt = std::min(b.rewardSeconds, b.showSeconds);
          const bool skipped = rewarded && draw(b.skip);
          closeAfter = skipped ? rewardAt / 2 : b.showSeconds;
          // -1 means that no reward will be posted, as for other formats and skipped ads.
          rewardAfter = rewarded && !skipped ? rewardAt : -1;
          id = nextId++;
          const double t = now();
          // The overlay is set under the same lock that found it empty, so two shows cannot both
          // succeed. A skipped ad still records when its reward would have been due, which lies
          // after its closing time.
          overlay = Show{id,
                         {kMediationNetwork, format, unit, adInfo.networkName, t, t + closeAfter,
                          rewarded ? t + rewardAt : -1, false},
                         adInfo};
        }
      }
    }
    if (error) {
      post(0, [self, format, unit, e = *error, adInfo] {
        self->raise([&](DesktopMediationNetwork& n) { self->fullScreenEvents(n, format).onAdDisplayFailed.raise(unit, e, adInfo); });
      });
      return;
    }
    AdActivity::report(format, kMediationNetwork, "shown");
    // Both events are raised from one task, which fixes their order: displayed first, then paid.
    post(0, [self, format, unit, adInfo] {
      self->raise([&](DesktopMediationNetwork& n) {
        auto& events = self->fullScreenEvents(n, format);
        events.onAdDisplayed.raise(unit, adInfo);
        events.onAdRevenuePaid.raise(unit, adInfo);
      });
    });
    if (rewardAfter >= 0)
      post(rewardAfter, [self, id, unit, adInfo] {
        {
          std::lock_guard lock(self->mutex);
          // If the overlay closed early, or a later show has replaced it, this show gives no
          // reward.
          if (!self->overlay || self->overlay->id != id) return;
          self->overlay->state.rewardGranted = true;
        }
        self->raise([&](DesktopMediationNetwork& n) {
          n.rewardedEvents.onAdReceivedReward.raise(unit, MediationReward{"coins", 1}, adInfo);
        });
      });
    post(closeAfter, [self, id] { self->finishShow(id); });
  }

  // Ends the show with this id, on whichever thread calls it. Returns false if that show is
  // already over, so the timer of an ad closed early neither raises onAdHidden twice nor closes a
  // newer ad.
  bool finishShow(uint64_t id) {
    Show show;
    {
      std::lock_guard lock(mutex);
      if (!overlay || overlay->id != id) return false;
      show = std::move(*overlay);
      // Cleared before the event, so an onAdHidden handler can show the next ad without being told
      // that one is still showing.
      overlay.reset();
    }
    AdActivity::report(show.state.format, kMediationNetwork, "closed");
    raise([&](DesktopMediationNetwork& n) {
      fullScreenEvents(n, show.state.format).onAdHidden.raise(show.state.unit, show.info);
    });
    return true;
  }
};

// No locks are needed here, since no other thread can reach the new Core yet. The seed is read
// before the profile is moved away.
DesktopMediationNetwork::DesktopMediationNetwork(AdNetworkThread& thread, AdSimulationProfile profile)
    : core_(std::make_shared<Core>()) {
  core_->thread = &thread;
  core_->owner = this;
  core_->random.seed(profile.seed());
  core_->profile = std::move(profile);
}

// Waits for a handler running on another thread, then cuts Core off from the network and the
// thread. Tasks still queued keep Core alive and find the owner null.
DesktopMediationNetwork::~DesktopMediationNetwork() {
  std::lock_guard hold(core_->raising);
  std::lock_guard lock(core_->mutex);
  core_->owner = nullptr;
  core_->thread = nullptr;
}

// Reseeds and clears the counters, so that applying the same profile again starts the same
// sequence of outcomes. Existing views, loaded ads and results already posted stay as they are.
void DesktopMediationNetwork::setProfile(AdSimulationProfile profile) {
  std::lock_guard lock(core_->mutex);
  core_->random.seed(profile.seed());
  core_->sourceTurn = 0;
  core_->failedFirst.clear();
  core_->profile = std::move(profile);
}

void DesktopMediationNetwork::setReachability(std::function<bool()> reachable) {
  std::lock_guard lock(core_->mutex);
  core_->reachable = std::move(reachable);
}

void DesktopMediationNetwork::setSdkKey(const std::string& sdkKey) {
  std::lock_guard lock(core_->mutex);
  core_->sdkKey = sdkKey;
}

// Reports completion after the profile's delay. The mutex is released before post, which takes it
// again, and the task captures Core instead of `this`, which may be gone by then.
void DesktopMediationNetwork::initializeSdk() {
  double seconds;
  {
    std::lock_guard lock(core_->mutex);
    seconds = core_->profile.initSeconds(kMediationNetwork);
  }
  auto core = core_;
  core->post(seconds, [core] {
    MediationSdkConfiguration config;
    {
      std::lock_guard lock(core->mutex);
      // Set before the event, so a handler that asks isInitialized gets true. The country code is
      // read here, so a profile set during the delay is the one reported.
      core->initialized = true;
      config = {core->profile.countryCode(), true};
    }
    core->raise([&](DesktopMediationNetwork& n) { n.onSdkInitialized.raise(config); });
  });
}

bool DesktopMediationNetwork::isInitialized() const {
  std::lock_guard lock(core_->mutex);
  return core_->initialized;
}

MediationSdkConfiguration DesktopMediationNetwork::sdkConfiguration() const {
  std::lock_guard lock(core_->mutex);
  return {core_->initialized ? core_->profile.countryCode() : "", core_->initialized};
}

void DesktopMediationNetwork::showMediationDebugger() {
  std::lock_guard lock(core_->mutex);
  core_->debugger = true;
}

void DesktopMediationNetwork::createBanner(const std::string& unit, MediationAdPosition position) {
  core_->create(core_, "banner", unit, position);
}

// Has no effect before createBanner, and creating the banner again drops the colour.
void DesktopMediationNetwork::setBannerBackgroundColor(const std::string& unit, Color color) {
  std::lock_guard lock(core_->mutex);
  if (auto it = core_->views.find({"banner", unit}); it != core_->views.end()) it->second.state.background = color;
}

void DesktopMediationNetwork::setBannerExtraParameter(const std::string& unit, const std::string& key,
                                                      const std::string& value) {
  std::lock_guard lock(core_->mutex);
  auto it = core_->views.find({"banner", unit});
  if (it == core_->views.end()) return;
  Core::View& v = it->second;
  // Each parameter is kept, repeated keys included, though only "adaptive_banner" changes the
  // layout.
  v.extras.push_back(key + "=" + value);
  if (key == "adaptive_banner") {
    const bool adaptive = value == "true";
    const int W = core_->profile.screenWidth();
    v.state.width = adaptive ? W : 320;
    // The adaptive height is 15% of the screen width, rounded and kept within 50 to 90: a width of
    // 400 gives 60, 320 gives 48 and so 50, and 1080 gives 162 and so 90. A value other than
    // "true" restores 320 by 50.
    v.state.height = adaptive ? std::clamp(static_cast<int>(std::lround(W * 0.15)), 50, 90) : 50;
    // The state holds only the name of the position, so the enum value is found again by comparing
    // names. The loop bound must cover the whole enum; a name not found would leave the banner
    // centred.
    MediationAdPosition at = MediationAdPosition::Centered;
    for (int p = 0; p <= 8; ++p)
      if (v.state.position == mediationAdPositionName(static_cast<MediationAdPosition>(p)))
        at = static_cast<MediationAdPosition>(p);
    // The new size shifts the centred, right and bottom coordinates, so they are worked out again.
    core_->place(v, at);
  }
}

void DesktopMediationNetwork::showBanner(const std::string& unit) { core_->setShown(core_, "banner", unit, true); }
void DesktopMediationNetwork::hideBanner(const std::string& unit) { core_->setShown(core_, "banner", unit, false); }
void DesktopMediationNetwork::destroyBanner(const std::string& unit) { core_->destroyView("banner", unit); }

void DesktopMediationNetwork::createMRec(const std::string& unit, MediationAdPosition position) {
  core_->create(core_, "mrec", unit, position);
}
void DesktopMediationNetwork::showMRec(const std::string& unit) { core_->setShown(core_, "mrec", unit, true); }
void DesktopMediationNetwork::hideMRec(const std::string& unit) { core_->setShown(core_, "mrec", unit, false); }
void DesktopMediationNetwork::destroyMRec(const std::string& unit) { core_->destroyView("mrec", unit); }

void DesktopMediationNetwork::loadInterstitial(const std::string& unit) { core_->load(core_, "interstitial", unit); }
bool DesktopMediationNetwork::isInterstitialReady(const std::string& unit) const {
  return core_->ready("interstitial", unit);
}
void DesktopMediationNetwork::showInterstitial(const std::string& unit, const std::string& placement,
                                               const std::string&) {
  core_->show(core_, "interstitial", unit, placement);
}

void DesktopMediationNetwork::loadRewardedAd(const std::string& unit) { core_->load(core_, "rewarded", unit); }
bool DesktopMediationNetwork::isRewardedAdReady(const std::string& unit) const {
  return core_->ready("rewarded", unit);
}
void DesktopMediationNetwork::showRewardedAd(const std::string& unit, const std::string& placement,
                                             const std::string&) {
  core_->show(core_, "rewarded", unit, placement);
}

void DesktopMediationNetwork::loadAppOpenAd(const std::string& unit) { core_->load(core_, "appOpen", unit); }
bool DesktopMediationNetwork::isAppOpenAdReady(const std::string& unit) const {
  return core_->ready("appOpen", unit);
}
void DesktopMediationNetwork::showAppOpenAd(const std::string& unit, const std::string& placement,
                                            const std::string&) {
  core_->show(core_, "appOpen", unit, placement);
}

// Returns copies of all views, hidden and unloaded ones included, ordered by format and then unit
// as the map sorts them.
std::vector<AdViewState> DesktopMediationNetwork::views() const {
  std::lock_guard lock(core_->mutex);
  std::vector<AdViewState> out;
  for (const auto& [key, v] : core_->views) out.push_back(v.state);
  return out;
}

std::optional<AdOverlayState> DesktopMediationNetwork::overlay() const { return overlayStateOf(*core_); }

bool DesktopMediationNetwork::closeOverlay() { return closeOverlayOf(core_); }

// Posts a click for the overlay and leaves it open. The details are copied now, so the click is
// still delivered if the ad closes before the task runs. Returns false when nothing is showing.
bool DesktopMediationNetwork::clickOverlay() {
  std::string format, unit;
  MediationAdInfo adInfo;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->overlay) return false;
    format = core_->overlay->state.format;
    unit = core_->overlay->state.unit;
    adInfo = core_->overlay->info;
  }
  auto core = core_;
  core->post(0, [core, format, unit, adInfo] {
    core->raise([&](DesktopMediationNetwork& n) { core->fullScreenEvents(n, format).onAdClicked.raise(unit, adInfo); });
  });
  return true;
}

bool DesktopMediationNetwork::mediationDebuggerShown() const {
  std::lock_guard lock(core_->mutex);
  return core_->debugger;
}

std::string DesktopMediationNetwork::sdkKey() const {
  std::lock_guard lock(core_->mutex);
  return core_->sdkKey;
}

// An unknown banner gives an empty list, the same as a banner with no parameters.
std::vector<std::string> DesktopMediationNetwork::bannerExtraParameters(const std::string& unit) const {
  std::lock_guard lock(core_->mutex);
  auto it = core_->views.find({"banner", unit});
  return it == core_->views.end() ? std::vector<std::string>{} : it->second.extras;
}

}  // namespace rr
