/*
 * Reads a scenario from JSON and checks it completely before anything runs, so a slip in the last
 * step is reported without playing the first. load() reads the file, parse() the JSON, and
 * fromJson() walks the members, handing each step to stepOf(), which calls the smaller readers for
 * its parts. Every reader takes the JSON path of its value, and a problem leaves as a
 * ScenarioError carrying that path. The ordered JSON type keeps members in file order, so prefs,
 * axes and assignments come out in the order written.
 */
#include "app/scenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "app/scenario_hooks.h"

namespace rr {

using ojson = nlohmann::ordered_json;

namespace {

// Words for messages, with their article, to follow "got".
std::string typeOf(const ojson& v) {
  switch (v.type()) {
    case ojson::value_t::null: return "null";
    case ojson::value_t::boolean: return "a boolean";
    case ojson::value_t::number_integer:
    case ojson::value_t::number_unsigned:
    case ojson::value_t::number_float: return "a number";
    case ojson::value_t::string: return "a string";
    case ojson::value_t::array: return "an array";
    case ojson::value_t::object: return "an object";
    default: return "an invalid value";
  }
}

[[noreturn]] void fail(const std::string& path, const std::string& what) { throw ScenarioError(path, what); }

// The caller makes the test and passes its result as ok, so one helper serves unions such as "a
// number or a string" too.
void expectType(const ojson& v, bool ok, const std::string& path, const std::string& wanted) {
  if (!ok) fail(path, "expected " + wanted + ", got " + typeOf(v));
}

double finiteNumber(const ojson& v, const std::string& path) {
  expectType(v, v.is_number(), path, "a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) fail(path, "expected a finite number");
  return d;
}

// Whole numbers as JSON writes them: 3 or 3.0.
std::optional<int64_t> wholeNumber(const ojson& v) {
  // Tested before the signed case because is_number_integer() is true for unsigned values as well,
  // and one above the int64 maximum must be refused, not wrapped.
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Below 9e15 a double still holds every whole number exactly, so the cast loses nothing: 3.0
    // gives 3, while 3.5 and 1e16 give no value.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9e15) return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

bool boolean(const ojson& v, const std::string& path) {
  expectType(v, v.is_boolean(), path, "true or false");
  return v.get<bool>();
}

// Returns a reference into the document, valid only as long as the document lives.
const std::string& text(const ojson& v, const std::string& path) {
  expectType(v, v.is_string(), path, "a string");
  return v.get_ref<const std::string&>();
}

// Returns its argument, so a check and the start of a loop fit in one expression.
const ojson& object(const ojson& v, const std::string& path) {
  expectType(v, v.is_object(), path, "an object");
  return v;
}

// "TEXT" or ["TEXT", ...].
std::vector<std::string> textList(const ojson& v, const std::string& path) {
  std::vector<std::string> out;
  if (v.is_string()) {
    out.push_back(v.get<std::string>());
    return out;
  }
  expectType(v, v.is_array(), path, "a string or an array of strings");
  // Each element is checked under its own index, so the error points at the entry that is not a
  // string.
  for (size_t i = 0; i < v.size(); ++i) out.push_back(text(v[i], jsonPathIndex(path, i)));
  return out;
}

// The store takes strings and 32-bit integers. 2.0 is stored as 2, 2.5 is refused as not whole,
// and 3000000000 as out of range; booleans and null are refused by type.
StoreValue storeValue(const ojson& v, const std::string& path) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) {
    auto n = wholeNumber(v);
    if (!n) fail(path, "expected a whole number, got " + v.dump());
    if (*n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
      fail(path, "integer " + v.dump() + " is out of range");
    return static_cast<int32_t>(*n);
  }
  fail(path, "expected an integer or a string, got " + typeOf(v));
}

std::vector<std::pair<std::string, StoreValue>> prefsOf(const ojson& v, const std::string& path) {
  std::vector<std::pair<std::string, StoreValue>> out;
  // object() returns the very v passed in, so begin() here and v.end() belong to the same
  // container.
  for (auto it = object(v, path).begin(); it != v.end(); ++it)
    out.emplace_back(it.key(), storeValue(it.value(), jsonPathMember(path, it.key())));
  return out;
}

Address address(const std::string& s, const std::string& path) {
  std::string error;
  // The parser's own reason is put behind the quoted text, and the JSON path says where it stands.
  auto a = Address::parse(s, error);
  if (!a) fail(path, "bad address " + quotedText(s) + ": " + error);
  return *a;
}

// Serves both axis and pointer steps. The limit of 1e6 either way is checked on the double, before
// it is narrowed to float.
std::vector<std::pair<std::string, float>> axesOf(const ojson& v, const std::string& path) {
  std::vector<std::pair<std::string, float>> out;
  for (auto it = object(v, path).begin(); it != v.end(); ++it) {
    std::string p = jsonPathMember(path, it.key());
    double d = finiteNumber(it.value(), p);
    if (std::fabs(d) > 1e6) fail(p, "number " + it.value().dump() + " is out of range");
    out.emplace_back(it.key(), static_cast<float>(d));
  }
  return out;
}

// Kept a double: 1e20 s, or 1 s of 1e-300 s frames, is more frames than any integer holds.
double framesFor(double seconds, double frame) { return std::floor(seconds / frame + 0.5); }

// What a waiting step can wait for: the state of the world at a frame, not what was written
// since the previous expect.
constexpr const char* kStateMembers = "scene, timeScale, active, field, prefs, tolerance";

// Members about what was written since the previous expect, which an until step may not use.
bool windowMember(const std::string& key) {
  return key == "log" || key == "noLog" || key == "event" || key == "noEvent" || key == "ads";
}

// `waiting`: the body of an until step, which takes the state members only, at least one.
ScenarioExpect expectOf(const ojson& v, const std::string& path, bool waiting = false) {
  ScenarioExpect e;
  bool waitsForSomething = false;
  for (auto it = object(v, path).begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    const ojson& m = it.value();
    std::string p = jsonPathMember(path, key);
    // Comes before the general handling so that these known members get their own explanation
    // instead of "unknown until member".
    if (waiting && windowMember(key))
      fail(p, std::string("a waiting step waits for the state of the world (one of ") + kStateMembers +
                  "); check lines, events and ads with an expect");
    // A tolerance alone gives nothing to compare, so it does not count as something to wait for.
    if (key != "tolerance") waitsForSomething = true;
    if (key == "scene") {
      e.scene = text(m, p);
    } else if (key == "timeScale") {
      e.timeScale = finiteNumber(m, p);
    } else if (key == "active") {
      for (auto a = object(m, p).begin(); a != m.end(); ++a) {
        std::string ap = jsonPathMember(p, a.key());
        e.active.emplace_back(address(a.key(), ap), boolean(a.value(), ap));
      }
    } else if (key == "field") {
      // Expected values are kept as JSON of any type; only the address is checked here.
      for (auto f = object(m, p).begin(); f != m.end(); ++f)
        e.field.emplace_back(address(f.key(), jsonPathMember(p, f.key())), nlohmann::json(f.value()));
    } else if (key == "prefs") {
      e.prefs = prefsOf(m, p);
    } else if (key == "log") {
      e.log = textList(m, p);
    } else if (key == "noLog") {
      e.noLog = textList(m, p);
    } else if (key == "event") {
      e.event = textList(m, p);
    } else if (key == "noEvent") {
      e.noEvent = textList(m, p);
    } else if (key == "ads") {
      for (auto a = object(m, p).begin(); a != m.end(); ++a) {
        std::string ap = jsonPathMember(p, a.key());
        if (a.key() != "shown") fail(ap, "unknown member (expected \"shown\")");
        expectType(a.value(), a.value().is_array(), ap, "an array of ad formats");
        e.adsShown = textList(a.value(), ap);
      }
    } else if (key == "tolerance") {
      // An array gives one tolerance per axis and goes to axisTolerance; a single number goes to
      // tolerance. An empty array is refused, since it would look the same as no array at all.
      if (m.is_array()) {
        if (m.empty()) fail(p, "expected a number, or one number per axis");
        for (size_t i = 0; i < m.size(); ++i) {
          std::string ip = jsonPathIndex(p, i);
          double t = finiteNumber(m[i], ip);
          if (t < 0) fail(ip, "expected a number of at least 0");
          e.axisTolerance.push_back(t);
        }
      } else {
        expectType(m, m.is_number(), p, "a number or an array of numbers");
        e.tolerance = finiteNumber(m, p);
        if (e.tolerance < 0) fail(p, "expected a number of at least 0");
      }
    } else {
      if (waiting) fail(p, std::string("unknown until member (one of ") + kStateMembers + ")");
      fail(p, "unknown expect member (one of scene, timeScale, active, field, prefs, log, noLog, event, noEvent, "
              "ads, tolerance)");
    }
  }
  if (waiting && !waitsForSomething) fail(path, std::string("expected something to wait for (one of ") + kStateMembers + ")");
  // Done after the loop because the tolerance may stand before or after the fields in the file.
  // With [0.1, 5, 0.1], every field needs an array of three values, and a timeScale is refused.
  if (!e.axisTolerance.empty()) {
    // Known here, before anything runs: an axis tolerance on a value without those axes is a slip.
    std::string axes = "an array of " + std::to_string(e.axisTolerance.size()) + " values, one per tolerance";
    if (e.timeScale) fail(jsonPathMember(path, "timeScale"), "a tolerance per axis needs " + axes);
    for (const auto& [a, wanted] : e.field)
      if (!wanted.is_array() || wanted.size() != e.axisTolerance.size())
        fail(jsonPathMember(jsonPathMember(path, "field"), a.text), "a tolerance per axis needs " + axes);
  }
  return e;
}

// Three forms: "prefs" has no address, "fields:ADDRESS" asks for an object's fields, and anything
// else must parse as an address and keeps the default kind.
std::vector<DumpItem> dumpOf(const ojson& v, const std::string& path) {
  expectType(v, v.is_array(), path, "an array of addresses");
  std::vector<DumpItem> out;
  for (size_t i = 0; i < v.size(); ++i) {
    std::string p = jsonPathIndex(path, i);
    DumpItem item;
    item.text = text(v[i], p);
    if (item.text == "prefs") {
      item.kind = DumpItem::Kind::Prefs;
    } else if (item.text.rfind("fields:", 0) == 0) {
      item.kind = DumpItem::Kind::Fields;
      // 7 is the length of "fields:".
      item.address = address(item.text.substr(7), p);
    } else {
      item.address = address(item.text, p);
    }
    out.push_back(std::move(item));
  }
  return out;
}

// The one table of step names: it drives both the lookup in stepOf() and the list in its error
// messages. A new kind needs an entry here and a case in the switch there.
const std::vector<std::pair<const char*, ScenarioStep::Kind>>& stepKinds() {
  using K = ScenarioStep::Kind;
  static const std::vector<std::pair<const char*, K>> kinds = {
      {"run", K::Run},       {"frames", K::Frames},       {"axis", K::Axis},   {"key", K::Key},
      {"pointer", K::Pointer}, {"click", K::Click},       {"call", K::Call},   {"set", K::Set},
      {"prefs", K::Prefs},   {"reachable", K::Reachable}, {"focus", K::Focus}, {"expect", K::Expect},
      {"until", K::Until},   {"dump", K::Dump}};
  return kinds;
}

std::string stepKindList() {
  std::string out;
  for (const auto& [name, kind] : stepKinds()) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// Works in two passes: the loop finds the one member that names the kind and sets aside "arg" and
// "within", then the switch reads the body. Members may therefore stand in any order. The frame
// time is needed to turn seconds into frames and must be greater than 0.
ScenarioStep stepOf(const ojson& v, const std::string& path, double frame) {
  using K = ScenarioStep::Kind;
  object(v, path);
  ScenarioStep s;
  s.path = path;
  std::string kindName;
  const ojson* body = nullptr;
  const ojson* arg = nullptr;
  const ojson* within = nullptr;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it.key() == "arg") {
      arg = &it.value();
      continue;
    }
    if (it.key() == "within") {
      within = &it.value();
      continue;
    }
    auto found = std::find_if(stepKinds().begin(), stepKinds().end(),
                              [&](const auto& k) { return it.key() == k.first; });
    if (found == stepKinds().end())
      fail(jsonPathMember(path, it.key()), "unknown step kind (one of " + stepKindList() + ")");
    // Two kinds in one step would leave their order open, so {"key": ..., "frames": ...} has to be
    // written as two steps.
    if (body) fail(path, "a step does one thing, got " + quotedText(kindName) + " and " + quotedText(it.key()));
    kindName = it.key();
    s.kind = found->second;
    body = &it.value();
  }
  if (!body) fail(path, "a step needs one of " + stepKindList());
  // Checked only after the loop, when the kind is known: "arg" may stand before "call". Here body
  // is known to be set, so s.kind is no mere default.
  if (arg && s.kind != K::Call) fail(jsonPathMember(path, "arg"), "only a call step takes an argument");
  if (within && s.kind != K::Until) fail(jsonPathMember(path, "within"), "only an until step takes \"within\"");
  if (!within && s.kind == K::Until) fail(path, "an until step needs \"within\": the most seconds it waits");

  const std::string p = jsonPathMember(path, kindName);
  const ojson& b = *body;
  switch (s.kind) {
    case K::Run: {
      s.seconds = finiteNumber(b, p);
      if (s.seconds < 0) fail(p, "expected a number of seconds of at least 0");
      // Written as a negated "at most" on doubles, so an infinite frame count, from a tiny frame
      // time, fails here too. The step keeps its seconds; the count serves only this check.
      if (!(framesFor(s.seconds, frame) <= static_cast<double>(kMaxStepFrames)))
        fail(p, "too long: at most " + std::to_string(kMaxStepFrames) + " frames per step");
      break;
    }
    case K::Frames: {
      // Takes 3 and 3.0 alike; wholeNumber() gives no value for 2.5, and the message then shows
      // the number itself instead of its type.
      auto n = b.is_number() ? wholeNumber(b) : std::nullopt;
      if (!n) fail(p, b.is_number() ? "expected a whole number, got " + b.dump() : "expected a whole number, got " + typeOf(b));
      if (*n < 0) fail(p, "expected a number of frames of at least 0");
      if (*n > kMaxStepFrames) fail(p, "too long: at most " + std::to_string(kMaxStepFrames) + " frames per step");
      s.frames = *n;
      break;
    }
    case K::Axis:
    case K::Pointer: s.axes = axesOf(b, p); break;
    case K::Key: {
      const std::string& name = text(b, p);
      auto key = keyFromName(name);
      // Key::None is refused even if the lookup knows a name for it, as there is no such key to
      // press.
      if (!key || *key == Key::None) fail(p, "no key named " + quotedText(name));
      s.key = *key;
      break;
    }
    case K::Click: s.address = address(text(b, p), p); break;
    case K::Call: {
      const std::string& target = text(b, p);
      // Split at the last dot, so the address may contain dots itself: "A.B.Press" gives the
      // address "A.B" and the operation "Press". A dot at either end would leave one half empty
      // and is refused.
      size_t dot = target.rfind('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        fail(p, "expected \"ADDRESS.Operation\", got " + quotedText(target));
      s.operation = target.substr(dot + 1);
      // The cast to unsigned char is needed because isalnum is undefined for negative char values,
      // which bytes outside ASCII can be.
      for (char c : s.operation)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
          fail(p, "bad operation name " + quotedText(s.operation));
      s.address = address(target.substr(0, dot), p);
      if (arg) {
        std::string ap = jsonPathMember(path, "arg");
        expectType(*arg, arg->is_number() || arg->is_string() || arg->is_null(), ap, "a number, a string or null");
        // Called only for its check that the number is finite; the argument itself is kept as
        // JSON, so an integer stays an integer.
        if (arg->is_number()) finiteNumber(*arg, ap);
        s.arg = nlohmann::json(*arg);
      }
      break;
    }
    case K::Set:
      // Targets and values are kept in file order, and the values are not checked here beyond
      // being JSON.
      for (auto it = object(b, p).begin(); it != b.end(); ++it)
        s.set.emplace_back(address(it.key(), jsonPathMember(p, it.key())), nlohmann::json(it.value()));
      break;
    case K::Prefs: s.prefs = prefsOf(b, p); break;
    case K::Reachable:
    case K::Focus: s.flag = boolean(b, p); break;
    case K::Expect: s.expect = expectOf(b, p); break;
    case K::Until: {
      s.expect = expectOf(b, p, true);
      const std::string wp = jsonPathMember(path, "within");
      s.seconds = finiteNumber(*within, wp);
      if (s.seconds < 0) fail(wp, "expected a number of seconds of at least 0");
      // Rounded to the nearest frame: at 0.3 s per frame, 1 s is 3.33 frames and gives 3, 0.5 s is
      // 1.67 and gives 2. The cast below is in range because the limit was checked first.
      const double frames = framesFor(s.seconds, frame);
      if (!(frames <= static_cast<double>(kMaxStepFrames)))
        fail(wp, "too long: at most " + std::to_string(kMaxStepFrames) + " frames per step");
      s.frames = static_cast<int64_t>(frames);
      break;
    }
    case K::Dump: s.dump = dumpOf(b, p); break;
  }
  return s;
}

// Null is accepted as it stands; otherwise each member must be a single value, so nested objects,
// arrays and null members are refused.
void checkRemoteConfig(const ojson& v, const std::string& path) {
  if (v.is_null()) return;
  for (auto it = object(v, path).begin(); it != v.end(); ++it) {
    const ojson& m = it.value();
    expectType(m, m.is_boolean() || m.is_number() || m.is_string(), jsonPathMember(path, it.key()),
               "a boolean, a number or a string");
  }
}

// Lets whoever registered for this member check its contents while the file is being read. Without
// a handler, or with one that has no validate, only the checks made here apply.
void runHandlerCheck(const char* member, const ojson& v) {
  if (auto handler = ScenarioHooks::memberHandler(member); handler && handler->validate)
    handler->validate(nlohmann::json(v), member);
}

}  // namespace

// Members may come in any order, and an unknown one is an error, so a misspelt name cannot pass
// unnoticed. Only "steps" is required; the rest keep their defaults.
Scenario Scenario::fromJson(const ojson& doc) {
  if (!doc.is_object()) fail("", "a scenario is a JSON object, got " + typeOf(doc));
  Scenario s;
  const ojson* steps = nullptr;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const ojson& v = it.value();
    if (key == "start") {
      if (v.is_string()) {
        if (v.get_ref<const std::string&>().empty()) fail(key, "expected a scene name, got an empty string");
        s.start = v.get<std::string>();
      } else {
        auto n = v.is_number() ? wholeNumber(v) : std::nullopt;
        // A build index may be written 2 or 2.0 and must fit an int. Whether such a scene exists
        // is not known here.
        if (!n || *n < 0 || *n > std::numeric_limits<int>::max())
          fail(key, "expected a scene name or a build index, got " + (v.is_number() ? v.dump() : typeOf(v)));
        s.start = static_cast<int>(*n);
      }
    } else if (key == "viaStartScene") {
      s.viaStartScene = boolean(v, key);
    } else if (key == "seed") {
      // Unsigned values are taken directly, so seeds above the int64 maximum work; wholeNumber()
      // would refuse them. The other branch is for forms such as 7.0 and for rejecting negatives.
      if (!v.is_number_unsigned()) {
        auto n = v.is_number() ? wholeNumber(v) : std::nullopt;
        if (!n || *n < 0) fail(key, "expected a whole number of at least 0, got " + (v.is_number() ? v.dump() : typeOf(v)));
        s.seed = static_cast<uint64_t>(*n);
      } else {
        s.seed = v.get<uint64_t>();
      }
    } else if (key == "frame") {
      s.frame = finiteNumber(v, key);
      // Zero must be refused because later step lengths are divided by this value.
      if (!(s.frame > 0) || s.frame > kMaxFrameSeconds)
        fail(key, "expected seconds per frame greater than 0 and at most " + nlohmann::json(kMaxFrameSeconds).dump());
    } else if (key == "prefs") {
      s.prefs = prefsOf(v, key);
    } else if (key == "reachable") {
      s.reachable = boolean(v, key);
    } else if (key == "remoteConfig") {
      checkRemoteConfig(v, key);
      runHandlerCheck("remoteConfig", v);
      s.remoteConfig = nlohmann::json(v);
    } else if (key == "ads") {
      object(v, key);
      runHandlerCheck("ads", v);
      s.ads = nlohmann::json(v);
    } else if (key == "steps") {
      expectType(v, v.is_array(), key, "an array of steps");
      // Only remembered here; the pointer stays valid because doc is not changed while it is read.
      steps = &v;
    } else {
      fail(key, "unknown member (one of start, viaStartScene, seed, frame, prefs, reachable, remoteConfig, ads, steps)");
    }
  }
  if (!steps) fail("steps", "missing: a scenario needs its steps");
  // Steps are read once `frame` is known, wherever it stands in the file.
  for (size_t i = 0; i < steps->size(); ++i) s.steps.push_back(stepOf((*steps)[i], jsonPathIndex("steps", i), s.frame));
  return s;
}

Scenario Scenario::parse(const std::string& text) {
  ojson doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem)) {
    // A syntax error concerns the text as a whole and gets no path; the reader's other problems
    // come with the path of the member at fault.
    if (problem.syntax) throw ScenarioError("", "not valid JSON: " + problem.what);
    throw ScenarioError(problem.path, problem.what);
  }
  return fromJson(doc);
}

Scenario Scenario::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScenarioError("", "cannot read " + file);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Opening can succeed and reading still fail, so the stream is checked again before the text is
  // parsed.
  if (in.bad()) throw ScenarioError("", "cannot read " + file);
  return parse(buffer.str());
}

}  // namespace rr
