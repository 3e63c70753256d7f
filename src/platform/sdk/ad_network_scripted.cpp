/*
 * Holds each start and load callback in a queue until the test answers it, oldest first within its
 * kind. The load methods append to one queue per format under the mutex. The deliver methods,
 * failLoad, deliverNeither and completeInitialize take one entry out and call it on the thread
 * that asked, once the lock is released.
 */
#include "sdk/ad_network_scripted.h"

#include <thread>

namespace rr {

namespace {

// The lock covers only the move out of the queue. Callers run the callback after it is released,
// since a callback may ask for the next load at once, which locks the same non-recursive mutex
// again.
template <class T>
bool popFront(std::mutex& m, std::deque<T>& q, T& out) {
  std::lock_guard lock(m);
  if (q.empty()) return false;
  out = std::move(q.front());
  q.pop_front();
  return true;
}

// The callback receives the ad through its base type, while the test gets the same object as its
// concrete type and can raise events on it. An empty callback still uses up the request. Null
// means that nothing was pending.
template <class Ad, class Concrete>
std::shared_ptr<Concrete> deliver(std::mutex& m, std::deque<AdLoadCallback<Ad>>& q) {
  AdLoadCallback<Ad> cb;
  if (!popFront(m, q, cb)) return nullptr;
  auto ad = std::make_shared<Concrete>();
  if (cb) cb(ad, std::nullopt);
  return ad;
}

}  // namespace

// The join makes the call synchronous: whatever f did is visible to the caller on return. An
// exception that leaves f ends the process, because it escapes a std::thread.
void runOnOtherThread(const std::function<void()>& f) { std::thread(f).join(); }

void ScriptedAdNetwork::initialize(std::function<void(const AdInitializationStatus*)> onComplete) {
  std::lock_guard lock(mutex_);
  ++initializeCalls;
  inits_.push_back(std::move(onComplete));
}

std::shared_ptr<AdBannerView> ScriptedAdNetwork::createBannerView(const std::string& unit, AdSize size,
                                                                  AdPosition position) {
  auto v = std::make_shared<ScriptedBannerView>();
  v->unit = unit;
  v->size = size;
  v->position = position;
  std::lock_guard lock(mutex_);
  // The list shares ownership, so a test can still inspect a view that the code under test has let
  // go.
  bannerViews.push_back(v);
  return v;
}

std::shared_ptr<AdBannerView> ScriptedAdNetwork::createBannerView(const std::string& unit, AdSize size, int x,
                                                                  int y) {
  auto v = std::make_shared<ScriptedBannerView>();
  v->unit = unit;
  v->size = size;
  v->position = AdPosition::Custom;
  v->x = x;
  v->y = y;
  std::lock_guard lock(mutex_);
  bannerViews.push_back(v);
  return v;
}

void ScriptedAdNetwork::loadInterstitialAd(const std::string& unit, const AdRequest&,
                                           AdLoadCallback<InterstitialAd> cb) {
  std::lock_guard lock(mutex_);
  loads.push_back({"interstitial", unit});
  interstitials_.push_back(std::move(cb));
}

void ScriptedAdNetwork::loadRewardedAd(const std::string& unit, const AdRequest&, AdLoadCallback<RewardedAd> cb) {
  std::lock_guard lock(mutex_);
  loads.push_back({"rewarded", unit});
  rewarded_.push_back(std::move(cb));
}

void ScriptedAdNetwork::loadAppOpenAd(const std::string& unit, const AdRequest&, AdLoadCallback<AppOpenAd> cb) {
  std::lock_guard lock(mutex_);
  loads.push_back({"appOpen", unit});
  appOpen_.push_back(std::move(cb));
}

// A failed start is reported as a null status. The status lives on this stack frame, so the
// pointer is good only during the callback.
bool ScriptedAdNetwork::completeInitialize(bool succeed) {
  std::function<void(const AdInitializationStatus*)> cb;
  if (!popFront(mutex_, inits_, cb)) return false;
  AdInitializationStatus status;
  status.adapters["scripted"] = {AdapterStatus::State::Ready, "", 0};
  if (cb) cb(succeed ? &status : nullptr);
  return true;
}

// An unknown format counts as 0, the same answer as an empty queue, so a misspelt name does not
// show up here.
size_t ScriptedAdNetwork::pendingLoads(const std::string& format) const {
  std::lock_guard lock(mutex_);
  if (format == "interstitial") return interstitials_.size();
  if (format == "rewarded") return rewarded_.size();
  if (format == "appOpen") return appOpen_.size();
  return 0;
}

std::shared_ptr<ScriptedInterstitialAd> ScriptedAdNetwork::deliverInterstitial() {
  return deliver<InterstitialAd, ScriptedInterstitialAd>(mutex_, interstitials_);
}

std::shared_ptr<ScriptedRewardedAd> ScriptedAdNetwork::deliverRewarded() {
  return deliver<RewardedAd, ScriptedRewardedAd>(mutex_, rewarded_);
}

std::shared_ptr<ScriptedAppOpenAd> ScriptedAdNetwork::deliverAppOpen() {
  return deliver<AppOpenAd, ScriptedAppOpenAd>(mutex_, appOpen_);
}

namespace {

// Counterpart of deliver() for answers without an ad: the callback gets null and either the error
// or, from deliverNeither, no error at all.
template <class Ad>
bool answer(std::mutex& m, std::deque<AdLoadCallback<Ad>>& q, std::optional<AdError> error) {
  AdLoadCallback<Ad> cb;
  if (!popFront(m, q, cb)) return false;
  if (cb) cb(nullptr, std::move(error));
  return true;
}

}  // namespace

bool ScriptedAdNetwork::failLoad(const std::string& format, const AdError& error) {
  if (format == "interstitial") return answer(mutex_, interstitials_, error);
  if (format == "rewarded") return answer(mutex_, rewarded_, error);
  if (format == "appOpen") return answer(mutex_, appOpen_, error);
  return false;
}

bool ScriptedAdNetwork::deliverNeither(const std::string& format) {
  if (format == "interstitial") return answer(mutex_, interstitials_, std::nullopt);
  if (format == "rewarded") return answer(mutex_, rewarded_, std::nullopt);
  if (format == "appOpen") return answer(mutex_, appOpen_, std::nullopt);
  return false;
}

std::shared_ptr<ScriptedBannerView> ScriptedAdNetwork::lastBannerView() const {
  std::lock_guard lock(mutex_);
  return bannerViews.empty() ? nullptr : bannerViews.back();
}

}  // namespace rr
