/*
 * Simulates the primary ad network on the desktop: a load's outcome is decided from a profile at
 * request time and answered after a delay. Network, views, ads and pending tasks share one Core,
 * which holds the state under a single mutex and outlives the network while they still refer to
 * it. Core::post sends work to the network's thread; Core::deliver raises the resulting event
 * there or queues it for pumpMainThread(). A full-screen ad occupies the single overlay slot from
 * startShow() until finishShow(). Handlers run with the mutex released, because they may call
 * straight back in.
 */
#include "sdk/ad_network_desktop.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <random>

#include "sdk/ad_activity.h"

namespace rr {

namespace {

constexpr const char* kNetwork = "admob";
constexpr const char* kDomain = "sim.primary.ads";
// Loaded full-screen ads stop being showable after an hour, as on the real network.
constexpr double kExpirySeconds = 3600;

// Kinds not named here become code 3. loadFullScreen() handles "none" before calling this; a
// banner failure has to carry an error, so there "none" ends as no fill.
AdError loadError(const std::string& kind) {
  if (kind == "network") return {2, kDomain, "Network error."};
  if (kind == "timeout") return {2, kDomain, "Request timed out."};
  if (kind == "internal") return {0, kDomain, "Internal error."};
  return {3, kDomain, "No fill."};
}

}  // namespace

struct DesktopAdNetwork::Core : std::enable_shared_from_this<Core> {
  struct View {
    uint64_t id = 0;
    AdViewState state;
    bool hidden = false;
    bool paidThisLoad = false;
    // Raised by each loadAd(); a result carrying an older number is dropped.
    uint64_t loadGeneration = 0;
    AdResponseInfo response;
    int64_t micros = 0;
  };
  struct Show {
    uint64_t id = 0;
    AdOverlayState state;
    // Both closures hold the ad, so it stays alive while its overlay is up even if the game lets
    // go of its pointer.
    std::function<void()> raiseClosed;
    std::function<void()> raiseClicked;
  };

  // Guards the fields below and the shown and destroyed flags of full-screen ads. It is not
  // recursive, so code marked "mutex held" must not lock it again.
  mutable std::mutex mutex;
  AdNetworkThread* thread = nullptr;  // null once the network is gone
  AdSimulationProfile profile;
  std::mt19937 random;
  size_t sourceTurn = 0;
  uint64_t nextId = 1;
  bool onMainThread = false;
  bool pauseApp = false;
  AdRequestConfiguration configuration;
  std::vector<std::function<void()>> mainQueue;
  std::function<bool()> reachable;  // the platform's answer; unset: always
  std::map<std::string, int> failedFirst;  // per format
  std::vector<View> views;
  std::optional<Show> overlay;

  // The null check and the call share one lock, so the destructor cannot clear the thread in
  // between. The thread has to queue the task, not run it inside post(), since tasks lock this
  // mutex themselves.
  void post(double delay, std::function<void()> task) {
    std::lock_guard lock(mutex);
    if (thread) thread->post(delay, std::move(task));
  }
  // Raises an event where the SDK option says: here (the network's thread) or on the main thread.
  void deliver(std::function<void()> event) {
    {
      std::lock_guard lock(mutex);
      if (!thread) return;
      if (onMainThread) {
        mainQueue.push_back(std::move(event));
        return;
      }
    }
    event();
  }
  double now() const { return thread ? thread->now() : 0; }  // mutex held
  // Chances of 0 and 1 take no number from the generator, so they leave the seeded sequence to the
  // other draws. Otherwise a number in [0, 1) is compared: for 0.25, a 0.2 passes and a 0.3 does
  // not.
  bool draw(double chance) {                                 // mutex held
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::generate_canonical<double, 32>(random) < chance;
  }
  // mutex held: one load's outcome (reachability, the scripted failures, then fill).
  bool decideLoad(const AdFormatBehaviour& b, const std::string& format, std::string& errorKind) {
    // reachable() runs under the mutex here, so it must not call back into this network.
    // operator[] starts a format's count at 0.
    return decideAdLoad(b, !reachable || reachable(), failedFirst[format], [this](double c) { return draw(c); },
                        errorKind);
  }
  // Round robin: with two sources, turns 0, 1, 2 pick entries 0, 1, 0. The list must not be empty,
  // as its size is the divisor.
  std::string nextSource() {  // mutex held
    auto sources = profile.adSources(kNetwork);
    return sources[sourceTurn++ % sources.size()];
  }
  AdResponseInfo response(const std::string& source) {  // mutex held
    return {"desktop-" + std::to_string(nextId++), "sim.mediation." + source, source};
  }
  // The pointer goes into a vector that createView() and destroy() change, so it is valid while
  // the mutex stays held; null means the view was destroyed.
  View* view(uint64_t id) {
    for (View& v : views)
      if (v.id == id) return &v;
    return nullptr;
  }
  // Needs the width and height set first. On a 400 by 800 screen a 320 by 50 banner at Bottom gets
  // x = (400 - 320) / 2 = 40 and y = 800 - 50 = 750. A later profile does not move existing views.
  void place(View& v, AdPosition position, int x, int y) {
    const int W = profile.screenWidth(), H = profile.screenHeight();
    AdViewState& s = v.state;
    s.position = adPositionName(position);
    switch (position) {
      case AdPosition::Top: s.x = (W - s.width) / 2, s.y = 0; break;
      case AdPosition::Bottom: s.x = (W - s.width) / 2, s.y = H - s.height; break;
      case AdPosition::TopLeft: s.x = 0, s.y = 0; break;
      case AdPosition::TopRight: s.x = W - s.width, s.y = 0; break;
      case AdPosition::BottomLeft: s.x = 0, s.y = H - s.height; break;
      case AdPosition::BottomRight: s.x = W - s.width, s.y = H - s.height; break;
      case AdPosition::Center: s.x = (W - s.width) / 2, s.y = (H - s.height) / 2; break;
      case AdPosition::Custom: s.x = x, s.y = y; break;
    }
  }
  // Ends the overlay `id`; false when it has already gone.
  bool finishShow(uint64_t id) {
    std::function<void()> closed;
    std::string format;
    {
      std::lock_guard lock(mutex);
      // The id keeps a close timer from ending a later show: an overlay closed early may already
      // have been replaced by another ad's.
      if (!overlay || overlay->id != id) return false;
      closed = std::move(overlay->raiseClosed);
      format = overlay->state.format;
      overlay.reset();
    }
    AdActivity::report(format, kNetwork, "closed");
    if (closed) deliver(closed);
    return true;
  }
};

namespace {

using Core = DesktopAdNetwork::Core;

// A handle: the view's state lives in Core::views under its id. Dropping the last pointer leaves
// that record in place; destroy() removes it.
class DesktopBannerView : public AdBannerView, public std::enable_shared_from_this<DesktopBannerView> {
 public:
  DesktopBannerView(std::shared_ptr<Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}

  void loadAd(const AdRequest&) override {
    uint64_t generation = 0;
    bool filled = false;
    double seconds = 0;
    AdError error;
    {
      std::lock_guard lock(core_->mutex);
      Core::View* v = core_->view(id_);
      if (!v) return;
      AdFormatBehaviour b = core_->profile.behaviour(kNetwork, v->state.format);
      generation = ++v->loadGeneration;
      std::string kind;
      filled = core_->decideLoad(b, v->state.format, kind);
      seconds = b.loadSeconds;
      error = loadError(kind);
      if (filled) {
        v->response = core_->response(core_->nextSource());
        // Revenue in whole currency units becomes micro-units: 0.0125 gives 12500. Rounding avoids
        // losing one when the product lands just below a whole number.
        v->micros = std::llround(b.revenue * 1e6);
      }
    }
    auto self = shared_from_this();
    core_->post(seconds, [self, generation, filled, error] { self->finishLoad(generation, filled, error); });
  }

  void show() override { setHidden(false); }
  void hide() override { setHidden(true); }

  // Pending finishLoad() and impressionIfDue() calls find no record afterwards and stop, and a
  // second destroy() returns early. A view that was not visible goes without a report.
  void destroy() override {
    bool wasVisible = false;
    std::string format;
    {
      std::lock_guard lock(core_->mutex);
      auto it = std::find_if(core_->views.begin(), core_->views.end(), [&](auto& v) { return v.id == id_; });
      if (it == core_->views.end()) return;
      wasVisible = it->state.visible;
      format = it->state.format;
      core_->views.erase(it);
    }
    if (wasVisible) AdActivity::report(format, kNetwork, "destroyed");
  }

  AdResponseInfo responseInfo() const override {
    std::lock_guard lock(core_->mutex);
    Core::View* v = core_->view(id_);
    return v && v->state.loaded ? v->response : AdResponseInfo{};
  }

 private:
  // A failed load changes no state, so an ad loaded earlier stays on screen.
  void finishLoad(uint64_t generation, bool filled, const AdError& error) {
    bool nowVisible = false;
    std::string format;
    {
      std::lock_guard lock(core_->mutex);
      Core::View* v = core_->view(id_);
      if (!v || v->loadGeneration != generation) return;  // destroyed or loaded again since
      format = v->state.format;
      if (filled) {
        v->state.loaded = true;
        v->state.adSource = v->response.loadedAdapterAdSourceName;
        v->paidThisLoad = false;
        // Taken before visible is overwritten: a reload of a view already on screen reports no
        // second "shown".
        nowVisible = !v->hidden && !v->state.visible;
        v->state.visible = !v->hidden;
      }
    }
    auto self = shared_from_this();
    if (!filled) {
      core_->deliver([self, error] { self->onBannerAdLoadFailed.raise(error); });
      return;
    }
    core_->deliver([self] { self->onBannerAdLoaded.raise(); });
    if (nowVisible) AdActivity::report(format, kNetwork, "shown");
    impressionIfDue();
  }

  // Being visible needs both a loaded ad and no hide, so a call before the first load just records
  // the wish, which finishLoad() applies when the ad arrives.
  void setHidden(bool hidden) {
    std::string format;
    bool changed = false;
    {
      std::lock_guard lock(core_->mutex);
      Core::View* v = core_->view(id_);
      if (!v) return;
      v->hidden = hidden;
      bool visible = v->state.loaded && !hidden;
      changed = visible != v->state.visible;
      v->state.visible = visible;
      format = v->state.format;
    }
    if (changed) AdActivity::report(format, kNetwork, hidden ? "hidden" : "shown");
    // A load that finished while hidden still has its impression due. Posting it keeps those
    // events from being raised inside show().
    if (!hidden) {
      auto self = shared_from_this();
      core_->post(0, [self] { self->impressionIfDue(); });
    }
  }

  // One impression, and its payment, per load that has been on screen.
  void impressionIfDue() {
    AdValue value;
    {
      std::lock_guard lock(core_->mutex);
      Core::View* v = core_->view(id_);
      if (!v || !v->state.visible || v->paidThisLoad) return;
      // Set under the same lock as the check, so finishLoad() and a posted show() cannot both
      // claim the impression.
      v->paidThisLoad = true;
      value = {v->micros, "USD", AdValue::Precision::Estimated};
    }
    auto self = shared_from_this();
    core_->deliver([self, value] {
      self->onAdImpressionRecorded.raise();
      self->onAdPaid.raise(value);
    });
  }

  std::shared_ptr<Core> core_;
  uint64_t id_;
};

template <class Base>
class DesktopFullScreenAd : public Base, public std::enable_shared_from_this<DesktopFullScreenAd<Base>> {
 public:
  DesktopFullScreenAd(std::shared_ptr<Core> core, std::string format, std::string unit, AdResponseInfo response,
                      int64_t micros, double loadedAt)
      : core_(std::move(core)),
        format_(std::move(format)),
        unit_(std::move(unit)),
        response_(std::move(response)),
        micros_(micros),
        loadedAt_(loadedAt) {}

  bool canShowAd() const override {
    std::lock_guard lock(core_->mutex);
    return usable();
  }
  // Blocks further shows; an overlay already up runs on to its close.
  void destroy() override {
    std::lock_guard lock(core_->mutex);
    destroyed_ = true;
  }
  AdResponseInfo responseInfo() const override { return response_; }

 protected:
  // Claims the overlay under the lock, then posts the opening events, the reward and the close. A
  // null onReward means an ad without a reward, which is not skipped. With rewardSeconds 5 and
  // showSeconds 30 the reward comes at 5 s and the close at 30 s; a skipped show closes at 2.5 s,
  // unrewarded.
  void startShow(std::function<void(const AdReward&)> onReward) {
    auto self = this->shared_from_this();
    std::optional<AdError> error;
    uint64_t id = 0;
    AdFormatBehaviour b;
    bool skipped = false;
    {
      std::lock_guard lock(core_->mutex);
      b = core_->profile.behaviour(kNetwork, format_);
      if (!usable()) {
        error = AdError{1, kDomain, "The ad can no longer be shown (shown, destroyed or expired)."};
      } else if (core_->overlay) {
        // shown_ stays false, so the ad can be tried again once the overlay has gone; a display
        // error below uses the ad up.
        error = AdError{3, kDomain, "Another full-screen ad is showing."};
      } else if (core_->draw(b.displayError)) {
        shown_ = true;
        error = AdError{0, kDomain, "Internal error: the ad could not be displayed."};
      } else {
        shown_ = true;
        id = core_->nextId++;
        skipped = onReward && core_->draw(b.skip);
        const double now = core_->now();
        // Capped so the reward cannot fall after the close: rewardSeconds 30 with showSeconds 20
        // gives 20.
        const double rewardAt = std::min(b.rewardSeconds, b.showSeconds);
        Core::Show show;
        show.id = id;
        // These times must agree with the delays posted below; -1 marks an ad without a reward.
        show.state = {kNetwork, format_, unit_, response_.loadedAdapterAdSourceName, now,
                      now + (skipped ? rewardAt / 2 : b.showSeconds), onReward ? now + rewardAt : -1, false};
        show.raiseClosed = [self] { self->onAdFullScreenContentClosed.raise(); };
        show.raiseClicked = [self] { self->onAdClicked.raise(); };
        core_->overlay = std::move(show);
      }
    }
    if (error) {
      core_->post(0, [self, core = core_, e = *error] {
        core->deliver([self, e] { self->onAdFullScreenContentFailed.raise(e); });
      });
      return;
    }
    AdActivity::report(format_, kNetwork, "shown");
    AdValue value{micros_, "USD", AdValue::Precision::Estimated};
    std::shared_ptr<Core> core = core_;
    core->post(0, [self, core, value] {
      core->deliver([self, value] {
        self->onAdFullScreenContentOpened.raise();
        self->onAdImpressionRecorded.raise();
        self->onAdPaid.raise(value);
      });
    });
    const double rewardAt = std::min(b.rewardSeconds, b.showSeconds);
    if (onReward && !skipped) {
      // Posted before the close: when both fall at the same moment, the reward has to run first,
      // or the id check would drop it.
      core->post(rewardAt, [core, id, onReward] {
        {
          std::lock_guard lock(core->mutex);
          if (!core->overlay || core->overlay->id != id) return;  // closed before the reward
          core->overlay->state.rewardGranted = true;
        }
        core->deliver([onReward] { onReward(AdReward{"coins", 1}); });
      });
    }
    core->post(skipped ? rewardAt / 2 : b.showSeconds, [core, id] { core->finishShow(id); });
  }

 private:
  // mutex held. The limit itself is excluded: an ad loaded at 100 s stops being usable at 3700 s.
  bool usable() const { return !shown_ && !destroyed_ && core_->now() - loadedAt_ < kExpirySeconds; }

  std::shared_ptr<Core> core_;
  std::string format_, unit_;
  AdResponseInfo response_;
  int64_t micros_;
  double loadedAt_;
  bool shown_ = false;
  bool destroyed_ = false;
};

class DesktopInterstitialAd : public DesktopFullScreenAd<InterstitialAd> {
 public:
  using DesktopFullScreenAd::DesktopFullScreenAd;
  void show() override { startShow(nullptr); }
};

class DesktopAppOpenAd : public DesktopFullScreenAd<AppOpenAd> {
 public:
  using DesktopFullScreenAd::DesktopFullScreenAd;
  void show() override { startShow(nullptr); }
};

class DesktopRewardedAd : public DesktopFullScreenAd<RewardedAd> {
 public:
  using DesktopFullScreenAd::DesktopFullScreenAd;
  // startShow() takes null to mean an ad without a reward, so an empty callback is swapped for a
  // no-op; the skip chance and the reward time then still apply.
  void show(std::function<void(const AdReward&)> onUserEarnedReward) override {
    // Without a reward callback the ad still plays; nothing is told of the reward.
    startShow(onUserEarnedReward ? std::move(onUserEarnedReward) : [](const AdReward&) {});
  }
};

template <class Ad, class Concrete>
void loadFullScreen(const std::shared_ptr<Core>& core, const std::string& format, const std::string& unit,
                    AdLoadCallback<Ad> onLoaded) {
  if (!onLoaded) return;
  bool filled;
  double seconds;
  std::string errorKind;
  AdResponseInfo response;
  int64_t micros = 0;
  {
    std::lock_guard lock(core->mutex);
    AdFormatBehaviour b = core->profile.behaviour(kNetwork, format);
    filled = core->decideLoad(b, format, errorKind);
    seconds = b.loadSeconds;
    if (filled) {
      response = core->response(core->nextSource());
      micros = std::llround(b.revenue * 1e6);
    }
  }
  core->post(seconds, [core, format, unit, filled, errorKind, response, micros, onLoaded] {
    if (!filled) {
      if (errorKind == "none")
        core->deliver([onLoaded] { onLoaded(nullptr, std::nullopt); });
      else
        core->deliver([onLoaded, e = loadError(errorKind)] { onLoaded(nullptr, e); });
      return;
    }
    // The hour of validity counts from here, when the load completes, not from the request or from
    // the moment the callback runs.
    double at;
    {
      std::lock_guard lock(core->mutex);
      at = core->now();
    }
    std::shared_ptr<Ad> ad = std::make_shared<Concrete>(core, format, unit, response, micros, at);
    core->deliver([onLoaded, ad] { onLoaded(ad, std::nullopt); });
  });
}

}  // namespace

// The thread is kept as a plain pointer, so it has to live until the destructor has cleared it.
// The seed is read before the profile is moved from.
DesktopAdNetwork::DesktopAdNetwork(AdNetworkThread& thread, AdSimulationProfile profile)
    : core_(std::make_shared<Core>()) {
  core_->thread = &thread;
  core_->random.seed(profile.seed());
  core_->profile = std::move(profile);
}

// Views, ads and tasks may hold the Core beyond this point; with thread null their posts and
// deliveries are dropped. Events still waiting for the main thread are discarded unrun.
DesktopAdNetwork::~DesktopAdNetwork() {
  std::lock_guard lock(core_->mutex);
  core_->thread = nullptr;
  core_->mainQueue.clear();
}

// Restarts the random sequence, the source turn and the scripted failures. nextId keeps counting,
// so new ids cannot collide with those of views or an overlay that are still there.
void DesktopAdNetwork::setProfile(AdSimulationProfile profile) {
  std::lock_guard lock(core_->mutex);
  core_->random.seed(profile.seed());
  core_->sourceTurn = 0;
  core_->failedFirst.clear();
  core_->profile = std::move(profile);
}

void DesktopAdNetwork::setReachability(std::function<bool()> reachable) {
  std::lock_guard lock(core_->mutex);
  core_->reachable = std::move(reachable);
}

// The profile is read now, so changing it does not affect a start already under way. Without a
// callback nothing is scheduled.
void DesktopAdNetwork::initialize(std::function<void(const AdInitializationStatus*)> onComplete) {
  if (!onComplete) return;
  double seconds;
  bool fails;
  {
    std::lock_guard lock(core_->mutex);
    seconds = core_->profile.initSeconds(kNetwork);
    fails = core_->profile.initFails(kNetwork);
  }
  auto core = core_;
  core->post(seconds, [core, fails, onComplete] {
    core->deliver([fails, onComplete] {
      if (fails) {
        onComplete(nullptr);
        return;
      }
      AdInitializationStatus status;
      status.adapters["sim.primary.ads.Network"] = {AdapterStatus::State::Ready, "Desktop simulation", 0};
      onComplete(&status);
    });
  });
}

void DesktopAdNetwork::setAppPauseOnBackground(bool pause) {
  std::lock_guard lock(core_->mutex);
  core_->pauseApp = pause;
}

// deliver() reads this at the moment of each event, so it also affects loads already pending;
// events already queued still wait for pumpMainThread().
void DesktopAdNetwork::setRaiseAdEventsOnMainThread(bool onMainThread) {
  std::lock_guard lock(core_->mutex);
  core_->onMainThread = onMainThread;
}

void DesktopAdNetwork::setRequestConfiguration(const AdRequestConfiguration& configuration) {
  std::lock_guard lock(core_->mutex);
  core_->configuration = configuration;
}

// Width 320 gives 48, raised to 50; 400 gives 60; 720 gives 108, cut to 90. A width of zero or
// less counts as the full screen.
AdSize DesktopAdNetwork::currentOrientationAnchoredAdaptiveBannerSize(int width) const {
  std::lock_guard lock(core_->mutex);
  int w = width == AdSize::kFullWidth || width <= 0 ? core_->profile.screenWidth() : width;
  // The network's anchored banners are about 15% of the width, between 50 and 90 high.
  int h = std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90);
  return {AdSize::Kind::AnchoredAdaptive, w, h};
}

std::shared_ptr<AdBannerView> DesktopAdNetwork::createBannerView(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position) {
  return createView(adUnitId, size, position, 0, 0);
}

std::shared_ptr<AdBannerView> DesktopAdNetwork::createBannerView(const std::string& adUnitId, AdSize size, int x,
                                                                 int y) {
  return createView(adUnitId, size, AdPosition::Custom, x, y);
}

std::shared_ptr<AdBannerView> DesktopAdNetwork::createView(const std::string& adUnitId, AdSize size,
                                                           AdPosition position, int x, int y) {
  // Done before locking, because the size lookup takes the same mutex. A positive width is kept:
  // 400 by 0 becomes 400 by 60.
  if (size.kind == AdSize::Kind::AnchoredAdaptive && (size.width <= 0 || size.height <= 0))
    size = currentOrientationAnchoredAdaptiveBannerSize(size.width);
  std::lock_guard lock(core_->mutex);
  Core::View v;
  v.id = core_->nextId++;
  v.state.network = kNetwork;
  v.state.format = size.kind == AdSize::Kind::MediumRectangle ? "mrec" : "banner";
  v.state.unit = adUnitId;
  v.state.width = size.width;
  v.state.height = size.height;
  core_->place(v, position, x, y);
  core_->views.push_back(v);
  return std::make_shared<DesktopBannerView>(core_, v.id);
}

void DesktopAdNetwork::loadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                          AdLoadCallback<InterstitialAd> onLoaded) {
  loadFullScreen<InterstitialAd, DesktopInterstitialAd>(core_, "interstitial", adUnitId, std::move(onLoaded));
}

void DesktopAdNetwork::loadRewardedAd(const std::string& adUnitId, const AdRequest&,
                                      AdLoadCallback<RewardedAd> onLoaded) {
  loadFullScreen<RewardedAd, DesktopRewardedAd>(core_, "rewarded", adUnitId, std::move(onLoaded));
}

void DesktopAdNetwork::loadAppOpenAd(const std::string& adUnitId, const AdRequest&,
                                     AdLoadCallback<AppOpenAd> onLoaded) {
  loadFullScreen<AppOpenAd, DesktopAppOpenAd>(core_, "appOpen", adUnitId, std::move(onLoaded));
}

// Runs the events deliver() has queued and returns their number. Each batch is swapped out and run
// unlocked, so handlers may call back in; the loop goes round again for events queued meanwhile.
size_t DesktopAdNetwork::pumpMainThread() {
  size_t ran = 0;
  for (;;) {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(core_->mutex);
      batch.swap(core_->mainQueue);
    }
    if (batch.empty()) return ran;
    for (auto& event : batch) {
      event();
      ++ran;
    }
  }
}

// A snapshot in creation order, hidden and unloaded views included.
std::vector<AdViewState> DesktopAdNetwork::views() const {
  std::lock_guard lock(core_->mutex);
  std::vector<AdViewState> out;
  for (const auto& v : core_->views) out.push_back(v.state);
  return out;
}

std::optional<AdOverlayState> DesktopAdNetwork::overlay() const { return overlayStateOf(*core_); }

bool DesktopAdNetwork::closeOverlay() { return closeOverlayOf(core_); }

// The closure is copied under the lock and posted, so the click still arrives if the overlay
// closes meanwhile. The click itself leaves the overlay up.
bool DesktopAdNetwork::clickOverlay() {
  std::function<void()> clicked;
  {
    std::lock_guard lock(core_->mutex);
    if (!core_->overlay) return false;
    clicked = core_->overlay->raiseClicked;
  }
  auto core = core_;
  core->post(0, [core, clicked] { core->deliver(clicked); });
  return true;
}

bool DesktopAdNetwork::raisesEventsOnMainThread() const {
  std::lock_guard lock(core_->mutex);
  return core_->onMainThread;
}

bool DesktopAdNetwork::pausesAppOnBackground() const {
  std::lock_guard lock(core_->mutex);
  return core_->pauseApp;
}

AdRequestConfiguration DesktopAdNetwork::requestConfiguration() const {
  std::lock_guard lock(core_->mutex);
  return core_->configuration;
}

}  // namespace rr
