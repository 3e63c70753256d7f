/*
 * Plays out consent requests as delayed tasks on the network thread. Each request reads its delay
 * from the profile and posts a task, which changes the shared state under the mutex and calls the
 * completion after releasing it. A form has an effect only once an update has left the status at
 * Required.
 */
#include "sdk/consent_sdk_desktop.h"

namespace rr {

// Held by shared_ptr and captured by each task, so a task that runs after the SDK object is gone
// still finds valid state.
struct DesktopConsentSdk::State {
  std::mutex mutex;
  AdNetworkThread* thread = nullptr;
  AdSimulationProfile profile;
  ConsentStatus status = ConsentStatus::Unknown;
  bool granted = false;
  int forms = 0;
  bool underAge = false;

  // Takes the mutex itself, so callers must have released it first. Once the thread pointer is
  // null the task is dropped and its completion is not called.
  void post(double delay, std::function<void()> task) {
    std::lock_guard lock(mutex);
    if (thread) thread->post(delay, std::move(task));
  }
};

DesktopConsentSdk::DesktopConsentSdk(AdNetworkThread& thread, AdSimulationProfile profile)
    : state_(std::make_shared<State>()) {
  state_->thread = &thread;
  state_->profile = std::move(profile);
}

DesktopConsentSdk::~DesktopConsentSdk() {
  std::lock_guard lock(state_->mutex);
  state_->thread = nullptr;
}

void DesktopConsentSdk::setProfile(AdSimulationProfile profile) {
  std::lock_guard lock(state_->mutex);
  state_->profile = std::move(profile);
}

void DesktopConsentSdk::update(const ConsentRequestParameters& parameters, Completion onComplete) {
  double seconds;
  {
    std::lock_guard lock(state_->mutex);
    state_->underAge = parameters.tagForUnderAgeOfConsent;
    seconds = state_->profile.consent().seconds;
  }
  auto s = state_;
  s->post(seconds, [s, onComplete] {
    std::optional<ConsentError> error;
    {
      std::lock_guard lock(s->mutex);
      // Read again when the task runs: a profile set during the delay decides the outcome, though
      // not the delay. An update error leaves the status as it was.
      AdConsentBehaviour c = s->profile.consent();
      if (!c.updateError.empty()) {
        error = ConsentError{1, c.updateError};
      } else if (!c.required) {
        // This also replaces an earlier Obtained.
        s->status = ConsentStatus::NotRequired;
      } else if (s->status != ConsentStatus::Obtained) {
        s->status = ConsentStatus::Required;
      }
    }
    if (onComplete) onComplete(error);
  });
}

void DesktopConsentSdk::loadAndShowConsentFormIfRequired(Completion onComplete) {
  double seconds;
  {
    std::lock_guard lock(state_->mutex);
    seconds = state_->profile.consent().seconds;
  }
  auto s = state_;
  s->post(seconds, [s, onComplete] {
    std::optional<ConsentError> error;
    {
      std::lock_guard lock(s->mutex);
      AdConsentBehaviour c = s->profile.consent();
      if (s->status == ConsentStatus::Required) {
        // A form error keeps the status at Required, so a later call can try the form again.
        if (!c.formError.empty()) {
          error = ConsentError{2, c.formError};
        } else {
          ++s->forms;
          s->status = ConsentStatus::Obtained;
          // A refusal also counts as Obtained; granted is what then makes canRequestAds return
          // false.
          s->granted = c.grant;
        }
      }
    }
    if (onComplete) onComplete(error);
  });
}

bool DesktopConsentSdk::canRequestAds() const {
  std::lock_guard lock(state_->mutex);
  return state_->status == ConsentStatus::NotRequired || (state_->status == ConsentStatus::Obtained && state_->granted);
}

ConsentStatus DesktopConsentSdk::consentStatus() const {
  std::lock_guard lock(state_->mutex);
  return state_->status;
}

int DesktopConsentSdk::formsShown() const {
  std::lock_guard lock(state_->mutex);
  return state_->forms;
}

bool DesktopConsentSdk::lastTagForUnderAgeOfConsent() const {
  std::lock_guard lock(state_->mutex);
  return state_->underAge;
}

}  // namespace rr
