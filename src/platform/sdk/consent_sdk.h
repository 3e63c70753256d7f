#pragma once
// The consent SDK: a consent-information update, the consent form when the user's region
// requires one, and whether ads may be requested. Completions may arrive on the SDK's
// own thread. The game reaches the installed SDK through ConsentSdk::active(); without
// one, no consent is required and ads may be requested.
#include <functional>
#include <optional>
#include <string>

namespace rr {

struct ConsentError {
  int code = 0;
  std::string message;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* consentStatusName(ConsentStatus status);

class ConsentSdk {
 public:
  using Completion = std::function<void(std::optional<ConsentError> error)>;

  virtual ~ConsentSdk() = default;

  virtual void update(const ConsentRequestParameters& parameters, Completion onComplete) = 0;
  // Shows the form only when the last update said it is required; completes either way.
  virtual void loadAndShowConsentFormIfRequired(Completion onComplete) = 0;
  virtual bool canRequestAds() const = 0;
  virtual ConsentStatus consentStatus() const = 0;

  // Never null; see the file comment.
  static ConsentSdk& active();
  // The caller keeps `sdk` alive while installed; nullptr restores the fallback.
  static void setActive(ConsentSdk* sdk);
};

}  // namespace rr
