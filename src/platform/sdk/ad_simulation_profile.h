#pragma once
// How the simulated ad networks behave: the "ads" member of assets/services.json, which
// a scenario's "ads" member overrides member by member. Every member is optional:
//
//   fill           true/false or a chance 0..1 that a load fills          (true)
//   failFirst      how many loads fail, as loadError says, before fill
//                  decides again (per network and format)                 (0)
//   loadSeconds    seconds from a load request to its result               (0.5)
//   initSeconds    seconds the SDK takes to start                          (0.2)
//   initFails      the primary network's start fails                       (false)
//   loadError      what an unfilled load answers: "noFill", "network",
//                  "timeout", "internal", or "none" (neither ad nor error)  ("noFill")
//   displayError   true/false or a chance 0..1 that a show fails to open   (false)
//   showSeconds    seconds a full-screen ad stays before it closes itself  (5)
//   rewardSeconds  seconds into a rewarded ad that the reward is granted   (4)
//   skip           true/false or a chance 0..1 that the user closes a
//                  rewarded ad before the reward                          (false)
//   revenue        USD per impression: a number, or per format
//                  {"banner", "mrec", "interstitial", "rewarded", "appOpen"} (0.001)
//   adSources      names of the sources that fill ads, drawn in turn       (["Kestrel Exchange"], ["Lantern Bidding"])
//   countryCode    the mediation SDK's country                             ("US")
//   seed           seed of the simulation's own draws                      (1)
//   screen         {"width", "height"} in density-independent pixels       (411 x 891)
//   consent        {"required", "updateError", "formError", "grant", "seconds"}
//   formats        {FORMAT: {members above}}: per format
//   networks       {"admob"|"applovin": {members above, and "formats"}}: per network
//
// Looked up most specific first: networks.N.formats.F, networks.N, formats.F, the top.
// While the platform reports no internet, every load fails with a network error.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rr {

// A member that is not right: `path` is its JSON path under the "ads" member.
struct AdProfileError {
  std::string path;
  std::string message;
};

struct AdFormatBehaviour {
  double fill = 1;
  int failFirst = 0;
  double loadSeconds = 0.5;
  std::string loadError = "noFill";
  double displayError = 0;
  double showSeconds = 5;
  double rewardSeconds = 4;
  double skip = 0;
  double revenue = 0.001;
};

struct AdConsentBehaviour {
  bool required = false;
  std::string updateError;  // empty: the update succeeds
  std::string formError;    // empty: the form works
  bool grant = true;        // what the user answers on the form
  double seconds = 0.1;
};

// One load of a simulated network: true when it fills; otherwise `errorKind` is what the
// failure answers (a loadError value). `failedSoFar` counts this network's failed-first
// loads of the format; `draw` draws a chance.
bool decideAdLoad(const AdFormatBehaviour& b, bool reachable, int& failedSoFar, const std::function<bool(double)>& draw,
                  std::string& errorKind);

class AdSimulationProfile {
 public:
  AdSimulationProfile();  // every default

  // `base` (the file's) with `overrides` (the scenario's) merged over it, member by
  // member. nullopt with `error` when a member is of the wrong kind or out of range.
  static std::optional<AdSimulationProfile> parse(const nlohmann::json& base, const nlohmann::json* overrides,
                                                  AdProfileError& error);
  // Checks one "ads" member alone.
  static bool check(const nlohmann::json& ads, AdProfileError& error);

  // The "ads" member of a services file; a missing file or member is the defaults.
  // nullopt with `error` for a file that cannot be read or parsed.
  static std::optional<nlohmann::json> readServicesFile(const std::string& path, std::string& error);

  // `network`: "admob", "applovin"; `format`: "banner", "mrec", "interstitial",
  // "rewarded", "appOpen".
  AdFormatBehaviour behaviour(const std::string& network, const std::string& format) const;
  double initSeconds(const std::string& network) const;
  bool initFails(const std::string& network) const;
  std::vector<std::string> adSources(const std::string& network) const;
  std::string countryCode() const;
  unsigned seed() const;
  int screenWidth() const;
  int screenHeight() const;
  AdConsentBehaviour consent() const;

  const nlohmann::json& document() const { return json_; }

 private:
  explicit AdSimulationProfile(nlohmann::json j) : json_(std::move(j)) {}
  // The most specific value of `member`, or nullptr.
  const nlohmann::json* find(const std::string& network, const std::string& format, const char* member) const;

  nlohmann::json json_;
};

}  // namespace rr
