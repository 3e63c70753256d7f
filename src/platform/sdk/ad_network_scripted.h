#pragma once
// A primary ad network that a test drives by hand: it records what it is asked, holds
// every start and load until the test answers it, and its views and ads raise their
// events only when the test says so (from any thread: runOnOtherThread).
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/ad_network.h"

namespace rr {

// Runs `f` on a new thread and waits for it, as an SDK raising an event from its own.
void runOnOtherThread(const std::function<void()>& f);

class ScriptedBannerView : public AdBannerView {
 public:
  std::string unit;
  AdSize size;
  AdPosition position = AdPosition::Custom;
  int x = 0, y = 0;
  int loadCalls = 0, showCalls = 0, hideCalls = 0;
  bool destroyed = false;
  bool hidden = false;
  AdResponseInfo response{"scripted-banner", "sim.mediation.kestrel", "Kestrel Exchange"};

  void loadAd(const AdRequest&) override { ++loadCalls; }
  void show() override {
    ++showCalls;
    hidden = false;
  }
  void hide() override {
    ++hideCalls;
    hidden = true;
  }
  void destroy() override { destroyed = true; }
  AdResponseInfo responseInfo() const override { return response; }

  // The test's side.
  void deliverLoad() { onBannerAdLoaded.raise(); }
  void failLoad(const AdError& error) { onBannerAdLoadFailed.raise(error); }
  void pay(int64_t micros, const std::string& currency) { onAdPaid.raise(AdValue{micros, currency}); }
};

// The drive shared by the three full-screen kinds.
template <class Base>
class ScriptedFullScreen : public Base {
 public:
  bool canShow = true;  // the SDK's can-show test; cleared by a show
  bool destroyed = false;
  int showCalls = 0;
  AdResponseInfo response{"scripted", "sim.mediation.kestrel", "Kestrel Exchange"};

  bool canShowAd() const override { return canShow && !destroyed; }
  void destroy() override { destroyed = true; }
  AdResponseInfo responseInfo() const override { return response; }

  void open() { this->onAdFullScreenContentOpened.raise(); }
  void close() { this->onAdFullScreenContentClosed.raise(); }
  void failToOpen(const AdError& error) { this->onAdFullScreenContentFailed.raise(error); }
  void impression() { this->onAdImpressionRecorded.raise(); }
  void click() { this->onAdClicked.raise(); }
  void pay(int64_t micros, const std::string& currency) { this->onAdPaid.raise(AdValue{micros, currency}); }

 protected:
  void shown() {
    ++showCalls;
    canShow = false;
  }
};

class ScriptedInterstitialAd : public ScriptedFullScreen<InterstitialAd> {
 public:
  void show() override { shown(); }
};

class ScriptedAppOpenAd : public ScriptedFullScreen<AppOpenAd> {
 public:
  void show() override { shown(); }
};

class ScriptedRewardedAd : public ScriptedFullScreen<RewardedAd> {
 public:
  std::function<void(const AdReward&)> rewardCallback;
  void show(std::function<void(const AdReward&)> onUserEarnedReward) override {
    shown();
    rewardCallback = std::move(onUserEarnedReward);
  }
  // False when the ad was not shown with a reward callback.
  bool grantReward(AdReward reward = {"coins", 1}) {
    if (!rewardCallback) return false;
    rewardCallback(reward);
    return true;
  }
};

class ScriptedAdNetwork : public AdNetwork {
 public:
  struct Load {
    std::string format;  // "interstitial", "rewarded", "appOpen"
    std::string unit;
  };

  // What the code under test asked for.
  int initializeCalls = 0;
  bool appPauseOnBackground = false;
  bool adEventsOnMainThread = false;
  int requestConfigurations = 0;
  std::vector<Load> loads;  // every load request, in order
  std::vector<std::shared_ptr<ScriptedBannerView>> bannerViews;

  void initialize(std::function<void(const AdInitializationStatus*)> onComplete) override;
  void setAppPauseOnBackground(bool pause) override { appPauseOnBackground = pause; }
  void setRaiseAdEventsOnMainThread(bool onMain) override { adEventsOnMainThread = onMain; }
  void setRequestConfiguration(const AdRequestConfiguration&) override { ++requestConfigurations; }
  AdSize currentOrientationAnchoredAdaptiveBannerSize(int width) const override {
    return {AdSize::Kind::AnchoredAdaptive, width == AdSize::kFullWidth ? 411 : width, 62};
  }
  std::shared_ptr<AdBannerView> createBannerView(const std::string& unit, AdSize size,
                                                 AdPosition position) override;
  std::shared_ptr<AdBannerView> createBannerView(const std::string& unit, AdSize size, int x, int y) override;
  void loadInterstitialAd(const std::string& unit, const AdRequest&, AdLoadCallback<InterstitialAd> cb) override;
  void loadRewardedAd(const std::string& unit, const AdRequest&, AdLoadCallback<RewardedAd> cb) override;
  void loadAppOpenAd(const std::string& unit, const AdRequest&, AdLoadCallback<AppOpenAd> cb) override;

  // The test's side. Each answers the oldest pending request of its kind; false (or
  // null) when none is pending.
  bool completeInitialize(bool succeed = true);
  size_t pendingLoads(const std::string& format) const;
  std::shared_ptr<ScriptedInterstitialAd> deliverInterstitial();
  std::shared_ptr<ScriptedRewardedAd> deliverRewarded();
  std::shared_ptr<ScriptedAppOpenAd> deliverAppOpen();
  bool failLoad(const std::string& format, const AdError& error = {3, "sim.primary.ads", "No fill."});
  // A faulty answer: neither an ad nor an error.
  bool deliverNeither(const std::string& format);
  std::shared_ptr<ScriptedBannerView> lastBannerView() const;

 private:
  mutable std::mutex mutex_;  // loads may be asked for from a test's other thread
  std::deque<std::function<void(const AdInitializationStatus*)>> inits_;
  std::deque<AdLoadCallback<InterstitialAd>> interstitials_;
  std::deque<AdLoadCallback<RewardedAd>> rewarded_;
  std::deque<AdLoadCallback<AppOpenAd>> appOpen_;
};

}  // namespace rr
