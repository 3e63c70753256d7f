/*
 * Validates the JSON ad profile and answers questions about it. Checker walks the tree, rejecting
 * unknown names, wrong types and values out of range; parse() applies it to the base, to the
 * overrides and to the merged result. The accessors then look members up through find() and
 * convert them without further type checks, so they depend on that validation. decideAdLoad()
 * turns one format's behaviour into the outcome of a single load.
 */
#include "sdk/ad_simulation_profile.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "net/json_reader.h"

namespace rr {

using json = nlohmann::json;

namespace {

const std::set<std::string> kFormats{"banner", "mrec", "interstitial", "rewarded", "appOpen"};
const std::set<std::string> kNetworks{"admob", "applovin"};
const std::set<std::string> kLoadErrors{"noFill", "network", "timeout", "internal", "none"};
// These members are accepted at each level: the top, a network, and a format under either. A name
// added here also needs a branch in behaviourMember() and a reader in behaviour().
const std::set<std::string> kBehaviour{"fill",        "failFirst",     "loadSeconds", "loadError", "displayError",
                                       "showSeconds", "rewardSeconds", "skip",        "revenue"};
constexpr double kMaxSeconds = 3600;

// Each check returns true, or records the path and message and returns false. Callers stop at the
// first false, so the error describes the first fault met.
struct Checker {
  AdProfileError& error;

  bool fail(const std::string& path, const std::string& message) {
    error = {path, message};
    return false;
  }
  // A boolean is shorthand that asChance() later turns into 1 or 0. NaN fails both comparisons and
  // is rejected.
  bool chance(const json& v, const std::string& path) {
    if (v.is_boolean()) return true;
    if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1) return true;
    return fail(path, "must be true, false or a chance from 0 to 1");
  }
  bool seconds(const json& v, const std::string& path) {
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= kMaxSeconds)
      return true;
    return fail(path, "must be a number of seconds from 0 to 3600");
  }
  bool money(const json& v, const std::string& path) {
    if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 1000)
      return true;
    return fail(path, "must be an amount from 0 to 1000");
  }
  bool boolean(const json& v, const std::string& path) {
    return v.is_boolean() || fail(path, "must be true or false");
  }
  bool optionalText(const json& v, const std::string& path) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().size() <= 200)) return true;
    return fail(path, "must be a text of at most 200 characters or null");
  }

  // The caller has already matched the key against kBehaviour, so whatever no branch takes is
  // treated as revenue: one amount for all formats, or an object of amounts by format.
  bool behaviourMember(const std::string& key, const json& v, const std::string& path) {
    if (key == "fill" || key == "displayError" || key == "skip") return chance(v, path);
    if (key == "loadSeconds" || key == "showSeconds" || key == "rewardSeconds") return seconds(v, path);
    if (key == "failFirst") {
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 1000000) return true;
      return fail(path, "must be a whole number of loads from 0 to 1000000");
    }
    if (key == "loadError") {
      if (v.is_string() && kLoadErrors.count(v.get<std::string>())) return true;
      return fail(path, "must be one of \"noFill\", \"network\", \"timeout\", \"internal\", \"none\"");
    }
    // revenue
    if (v.is_object()) {
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!kFormats.count(it.key())) return fail(path + "." + it.key(), "is not an ad format");
        if (!money(it.value(), path + "." + it.key())) return false;
      }
      return true;
    }
    return money(v, path);
  }

  // level 0: the top; 1: a network; 2: a format.
  bool object(const json& v, const std::string& path, int level, bool underNetwork) {
    // Calls itself for networks and formats, extending the path on the way, so a fault deep down
    // is reported as, for example, "ads.networks.admob.formats.rewarded.fill".
    if (!v.is_object()) return fail(path, "must be an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string& key = it.key();
      const json& m = it.value();
      const std::string at = path + "." + key;
      if (kBehaviour.count(key)) {
        if (!behaviourMember(key, m, at)) return false;
      } else if (level < 2 && key == "formats") {
        if (!m.is_object()) return fail(at, "must be an object");
        for (auto f = m.begin(); f != m.end(); ++f) {
          if (!kFormats.count(f.key())) return fail(at + "." + f.key(), "is not an ad format");
          // Level 2 closes the branches for "formats" and the other members of the upper levels,
          // so a format can hold behaviour members only and the recursion ends there.
          if (!object(f.value(), at + "." + f.key(), 2, underNetwork)) return false;
        }
      } else if (level < 2 && key == "initSeconds") {
        if (!seconds(m, at)) return false;
      } else if (level < 2 && key == "initFails") {
        if (!boolean(m, at)) return false;
      } else if (level < 2 && key == "adSources") {
        if (!m.is_array() || m.empty()) return fail(at, "must be a list of source names");
        for (size_t i = 0; i < m.size(); ++i)
          if (!m[i].is_string() || m[i].get<std::string>().empty() || m[i].get<std::string>().size() > 64)
            return fail(at + "[" + std::to_string(i) + "]", "must be a name of 1 to 64 characters");
      } else if (level == 0 && key == "networks") {
        if (!m.is_object()) return fail(at, "must be an object");
        for (auto n = m.begin(); n != m.end(); ++n) {
          if (!kNetworks.count(n.key())) return fail(at + "." + n.key(), "is not a network (\"admob\", \"applovin\")");
          if (!object(n.value(), at + "." + n.key(), 1, true)) return false;
        }
      } else if (level == 0 && key == "countryCode") {
        // The length is tested first, so both characters exist when they are read. The cast
        // matters because isupper is undefined for negative char values.
        const bool ok = m.is_string() && m.get<std::string>().size() == 2 &&
                        std::isupper(static_cast<unsigned char>(m.get<std::string>()[0])) &&
                        std::isupper(static_cast<unsigned char>(m.get<std::string>()[1]));
        if (!ok) return fail(at, "must be two capital letters");
      } else if (level == 0 && key == "seed") {
        // The upper limit is the largest 32-bit unsigned value, so the cast in seed() loses
        // nothing.
        if (!m.is_number_integer() || m.get<int64_t>() < 0 || m.get<int64_t>() > 0xffffffffLL)
          return fail(at, "must be a whole number from 0 to 4294967295");
      } else if (level == 0 && key == "screen") {
        if (!m.is_object()) return fail(at, "must be an object with width and height");
        // Both sides are required even in overrides, which are checked by themselves before the
        // merge: an override with just a width is refused although the base has a height.
        for (const char* side : {"width", "height"}) {
          auto s = m.find(side);
          if (s == m.end() || !s->is_number_integer() || s->get<int64_t>() < 1 || s->get<int64_t>() > 10000)
            return fail(at + "." + side, "must be a whole number from 1 to 10000");
        }
        // Both sides were found above, so any other size means an extra member.
        if (m.size() != 2) return fail(at, "has members other than width and height");
      } else if (level == 0 && key == "consent") {
        if (!m.is_object()) return fail(at, "must be an object");
        for (auto c = m.begin(); c != m.end(); ++c) {
          const std::string cat = at + "." + c.key();
          // An unknown key falls to the last branch, where fail() records it and yields false.
          bool ok = c.key() == "required" || c.key() == "grant" ? boolean(c.value(), cat)
                    : c.key() == "updateError" || c.key() == "formError" ? optionalText(c.value(), cat)
                    : c.key() == "seconds" ? seconds(c.value(), cat)
                                           : fail(cat, "is not a consent member");
          if (!ok) return false;
        }
      } else {
        (void)underNetwork;
        return fail(at, "is not a member of the ad profile here");
      }
    }
    return true;
  }
};

double asChance(const json& v) { return v.is_boolean() ? (v.get<bool>() ? 1.0 : 0.0) : v.get<double>(); }

}  // namespace

// Decides one load, true meaning filled. errorKind is set on success too and has meaning only when
// the result is false. With failFirst 2, the first two reachable loads fail and raise failedSoFar
// from 0 to 2, and the third is the first to draw against fill. Offline loads do not use up
// failFirst.
bool decideAdLoad(const AdFormatBehaviour& b, bool reachable, int& failedSoFar, const std::function<bool(double)>& draw,
                  std::string& errorKind) {
  errorKind = b.loadError;
  if (!reachable) {
    // Offline, as a real SDK answers; no chance is drawn, so going offline does not
    // shift what later loads draw.
    errorKind = "network";
    return false;
  }
  if (failedSoFar < b.failFirst) {
    ++failedSoFar;
    return false;
  }
  return draw(b.fill);
}

// With an empty object each lookup finds nothing, so the accessors give their defaults.
AdSimulationProfile::AdSimulationProfile() : json_(json::object()) {}

bool AdSimulationProfile::check(const json& ads, AdProfileError& error) {
  Checker c{error};
  return c.object(ads, "ads", 0, false);
}

std::optional<AdSimulationProfile> AdSimulationProfile::parse(const json& base, const json* overrides,
                                                              AdProfileError& error) {
  if (!check(base, error)) return std::nullopt;
  json merged = base;
  if (overrides) {
    if (!check(*overrides, error)) return std::nullopt;
    // Objects merge member by member; anything else is replaced whole. A base adSources of two
    // names with an override of one leaves one, and a base revenue of 0.01 overridden by
    // {"rewarded": 0.02} leaves no amount for the other formats. Since the overrides had to pass
    // the check first, a null gets this far only as consent's updateError or formError.
    merged.merge_patch(*overrides);
    // A null in the overrides removes a member; what is left must still hold together.
    if (!check(merged, error)) return std::nullopt;
  }
  return AdSimulationProfile(std::move(merged));
}

std::optional<json> AdSimulationProfile::readServicesFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  json doc;
  JsonReadProblem problem;
  // Problems other than syntax keep the reader's own message. Syntax errors share the plain
  // message below with documents that are not objects.
  if (!readJson(text.str(), doc, problem) && !problem.syntax) {
    error = path + ": " + problem.message();
    return std::nullopt;
  }
  if (problem.syntax || !doc.is_object()) {
    error = path + ": not a JSON object";
    return std::nullopt;
  }
  auto ads = doc.find("ads");
  // A file without the member is valid and means all defaults.
  if (ads == doc.end()) return json::object();
  AdProfileError e;
  if (!check(*ads, e)) {
    error = path + ": " + e.path + " " + e.message;
    return std::nullopt;
  }
  return *ads;
}

// Looks from the most specific place to the least: the network's format, the network, the format
// at the top, then the top. With networks.admob.fill 0.5 and formats.rewarded.fill 1, a rewarded
// ad gets 0.5 on admob but 1 on applovin. The pointer refers into json_, so it must not outlive
// this profile or a change to it; null means the member is set nowhere.
const json* AdSimulationProfile::find(const std::string& network, const std::string& format,
                                      const char* member) const {
  auto at = [](const json& j, const std::string& key) -> const json* {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  };
  const json* net = nullptr;
  if (const json* nets = at(json_, "networks")) net = at(*nets, network);
  if (net && !format.empty())
    if (const json* fs = at(*net, "formats"))
      if (const json* f = at(*fs, format))
        if (const json* v = at(*f, member)) return v;
  if (net)
    if (const json* v = at(*net, member)) return v;
  if (!format.empty())
    if (const json* fs = at(json_, "formats"))
      if (const json* f = at(*fs, format))
        if (const json* v = at(*f, member)) return v;
  return at(json_, member);
}

// Each member is looked up on its own, so fill may come from the network while loadSeconds comes
// from the top. A member found nowhere keeps the default of AdFormatBehaviour.
AdFormatBehaviour AdSimulationProfile::behaviour(const std::string& network, const std::string& format) const {
  AdFormatBehaviour b;
  if (const json* v = find(network, format, "fill")) b.fill = asChance(*v);
  if (const json* v = find(network, format, "failFirst")) b.failFirst = v->get<int>();
  if (const json* v = find(network, format, "loadSeconds")) b.loadSeconds = v->get<double>();
  if (const json* v = find(network, format, "loadError")) b.loadError = v->get<std::string>();
  if (const json* v = find(network, format, "displayError")) b.displayError = asChance(*v);
  if (const json* v = find(network, format, "showSeconds")) b.showSeconds = v->get<double>();
  if (const json* v = find(network, format, "rewardSeconds")) b.rewardSeconds = v->get<double>();
  if (const json* v = find(network, format, "skip")) b.skip = asChance(*v);
  if (const json* v = find(network, format, "revenue")) {
    // find() stops at the nearest revenue, even if that is an object without this format. If admob
    // has {"banner": 0.001} and the top has 0.01, a rewarded ad on admob keeps the struct's
    // default and does not fall back to 0.01.
    if (v->is_number()) {
      b.revenue = v->get<double>();
    } else if (auto f = v->find(format); f != v->end()) {
      b.revenue = f->get<double>();
    }
  }
  return b;
}

// May be set per network or at the top for both; the network's own value wins.
double AdSimulationProfile::initSeconds(const std::string& network) const {
  const json* v = find(network, "", "initSeconds");
  return v ? v->get<double>() : 0.2;
}

bool AdSimulationProfile::initFails(const std::string& network) const {
  const json* v = find(network, "", "initFails");
  return v && v->get<bool>();
}

// The result has at least one name: the check refuses an empty list, and the fallback supplies
// one.
std::vector<std::string> AdSimulationProfile::adSources(const std::string& network) const {
  if (const json* v = find(network, "", "adSources")) return v->get<std::vector<std::string>>();
  return {network == "applovin" ? "Lantern Bidding" : "Kestrel Exchange"};
}

std::string AdSimulationProfile::countryCode() const {
  const json* v = find("", "", "countryCode");
  return v ? v->get<std::string>() : "US";
}

unsigned AdSimulationProfile::seed() const {
  const json* v = find("", "", "seed");
  return v ? static_cast<unsigned>(v->get<int64_t>()) : 1u;
}

// Indexing without a lookup relies on the check, which lets no screen through without both sides.
int AdSimulationProfile::screenWidth() const {
  const json* v = find("", "", "screen");
  return v ? (*v)["width"].get<int>() : 411;
}

int AdSimulationProfile::screenHeight() const {
  const json* v = find("", "", "screen");
  return v ? (*v)["height"].get<int>() : 891;
}

// Members that are absent keep the defaults of AdConsentBehaviour, except the two error texts,
// which become empty.
AdConsentBehaviour AdSimulationProfile::consent() const {
  AdConsentBehaviour c;
  const json* v = find("", "", "consent");
  if (!v) return c;
  // The type test is needed because the check also accepts null for these texts, and a null from
  // the base survives the merge. Null and absent both give an empty text.
  auto text = [&](const char* k) {
    auto it = v->find(k);
    return it != v->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  if (auto it = v->find("required"); it != v->end()) c.required = it->get<bool>();
  if (auto it = v->find("grant"); it != v->end()) c.grant = it->get<bool>();
  if (auto it = v->find("seconds"); it != v->end()) c.seconds = it->get<double>();
  c.updateError = text("updateError");
  c.formError = text("formError");
  return c;
}

}  // namespace rr
