/*
 * Plays a scenario against a live engine. begin() resets process state and attaches the runner as
 * log sink, recorder and scene listener, loadStart() brings up the first scene, and perform()
 * carries out the steps in order until one returns false. What the hooks report goes to the trace
 * at once, while log texts, event names and shown full-screen ads also gather in three lists
 * behind mutex_, which an expect step takes and empties. Expect and until share one set of state
 * checks made through the resolver. Failures are counted by fail(), and run() turns the count into
 * its result.
 */
#include "app/scenario_runner.h"

#include <cmath>

#include "app/start_scene.h"
#include "core/scene.h"
#include "gameflow/game_controller_mode2.h"
#include "gameflow/global_values.h"
#include "scene/project.h"
#include "store/store.h"
#include "ui/button.h"

namespace rr {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// One line of JSON. With the replace handler, text that is not valid UTF-8 gets replacement
// characters; the default handler would throw while a failure message is being built.
std::string show(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }
std::string quote(const std::string& s) { return show(json(s)); }

// A stored value is either an int32 or a string, so whatever is not the first must be the second.
json storeJson(const StoreValue& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  return std::get<std::string>(v);
}

// A long run writes thousands of lines; a message shows the last few.
std::string list(const std::vector<std::string>& items) {
  constexpr size_t kShown = 20;
  json out = json::array();
  // With 25 items, from is 5: the message reads "5 more, then" followed by items 5 to 24. With 20
  // or fewer, from is 0 and the prefix is dropped.
  size_t from = items.size() > kShown ? items.size() - kShown : 0;
  for (size_t i = from; i < items.size(); ++i) out.push_back(items[i]);
  return (from ? std::to_string(from) + " more, then " : std::string()) + show(out);
}

// `wanted` appears in `seen` in this order, other entries between allowed.
bool inOrder(const std::vector<std::string>& wanted, const std::vector<std::string>& seen, size_t& missing) {
  size_t at = 0;
  for (size_t i = 0; i < wanted.size(); ++i) {
    while (at < seen.size() && seen[at] != wanted[i]) ++at;
    // Wanted [a, b] in seen [b, a] finds a at index 1, then runs off the end looking for b, so
    // missing becomes 1. It is left untouched on success, so callers may read it only after a
    // false result.
    if (at == seen.size()) {
      missing = i;
      return false;
    }
    // Steps past the entry just matched, so one seen entry cannot satisfy two wanted ones: [a, a]
    // needs a to appear twice.
    ++at;
  }
  return true;
}

}  // namespace

// Compares loosely where traces and scenarios may differ in form: numbers within an inclusive
// tolerance, and an enum by name on one side and by number on the other. Arrays and objects
// recurse and must have equal sizes, so an extra key in the actual object is a mismatch. Anything
// else, such as strings, booleans, null or mixed types, must be equal.
bool scenarioValuesMatch(const json& expected, const json& actual, double tolerance, const EnumInfo* enumInfo) {
  if (expected.is_number() && actual.is_number())
    return std::fabs(expected.get<double>() - actual.get<double>()) <= tolerance;
  if (enumInfo && expected.is_number() && actual.is_string()) {
    // A name the enum does not know gives a null pointer, which counts as a mismatch.
    const int* v = enumInfo->valueOf(actual.get<std::string>());
    return v && static_cast<double>(*v) == expected.get<double>();
  }
  if (enumInfo && expected.is_string() && actual.is_number()) {
    const int* v = enumInfo->valueOf(expected.get<std::string>());
    return v && static_cast<double>(*v) == actual.get<double>();
  }
  if (expected.is_array() && actual.is_array()) {
    if (expected.size() != actual.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (!scenarioValuesMatch(expected[i], actual[i], tolerance, enumInfo)) return false;
    return true;
  }
  if (expected.is_object() && actual.is_object()) {
    if (expected.size() != actual.size()) return false;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
      // Equal sizes plus every expected key being found means that the key sets are the same. The
      // enum is not handed down, because it describes the value or its array elements, not the
      // members of an object; a name and a number in there do not match.
      auto found = actual.find(it.key());
      if (found == actual.end() || !scenarioValuesMatch(it.value(), *found, tolerance, nullptr)) return false;
    }
    return true;
  }
  return expected == actual;
}

namespace {

// Element i of `actual` against element i of `expected`, within the i-th tolerance.
bool axesMatch(const json& expected, const json& actual, const std::vector<double>& tolerances, const EnumInfo* enumInfo) {
  // All three sizes must agree before indexing. With tolerances [0.1, 5], expected [1, 10] matches
  // actual [1.05, 14] but not [1.2, 14].
  if (!actual.is_array() || actual.size() != tolerances.size() || expected.size() != tolerances.size()) return false;
  for (size_t i = 0; i < tolerances.size(); ++i)
    if (!scenarioValuesMatch(expected[i], actual[i], tolerances[i], enumInfo)) return false;
  return true;
}

}  // namespace

// The engine and the error stream are held by reference, so they must outlive the runner. Nothing
// is attached here; that waits for listen() or begin().
ScenarioRunner::ScenarioRunner(const Scenario& scenario, Engine& engine, ScriptedInput& input, std::ostream& trace,
                               std::ostream& errors)
    : scenario_(scenario),
      engine_(engine),
      input_(input),
      errors_(errors),
      trace_(trace, engine.clock()),
      resolver_(engine) {}

ScenarioRunner::~ScenarioRunner() {
  end();
  // listen() can be called without begin(), and then end() returns early and leaves the sink in
  // place. It has to be removed here, or the log would keep a pointer to a destroyed runner.
  if (listening_) Log::removeSink(this);
}

// Safe to repeat: begin() calls this as well, and the flag keeps the runner from being added twice
// and each line from being recorded twice.
void ScenarioRunner::listen() {
  if (listening_) return;
  listening_ = true;
  Log::addSink(this);
}

// Counts and reports a failure but does not stop anything. Whether the run goes on is decided by
// the bool the caller returns to perform().
void ScenarioRunner::fail(const std::string& path, const std::string& what) {
  ++failures_;
  errors_ << path << ": " << what << " (frame " << engine_.clock().frame << ", t "
          << show(TraceWriter::traceTime(engine_.clock().gameTime)) << ")\n";
}

// Order matters: listening comes first so that lines logged during the setup are recorded, and the
// seed, prefs and hooks are in place before loadStart() loads a scene.
void ScenarioRunner::begin() {
  listen();
  // A fresh app start: nothing left over from a previous run in this process.
  GlobalValues::resetProcessValues();
  GameControllerMode2::resetProcessValues();
  engine_.random().reseed(scenario_.seed);
  Store& store = Store::active();
  // Only the keys the scenario lists are written here; other keys already in the store are not
  // touched by this loop.
  for (const auto& [key, value] : scenario_.prefs) {
    if (auto* i = std::get_if<int32_t>(&value))
      store.setInt(key, *i);
    else
      store.setString(key, std::get<std::string>(value));
  }
  engine_.application().setInternetReachable(scenario_.reachable);
  for (const char* member : {"remoteConfig", "ads"}) {
    const std::optional<json>& given = std::string(member) == "ads" ? scenario_.ads : scenario_.remoteConfig;
    // The handler is applied even when the scenario leaves the member out, and is then given null.
    if (auto handler = ScenarioHooks::memberHandler(member); handler && handler->apply)
      handler->apply(engine_, given ? &*given : nullptr);
  }

  // The callback stays in the engine's list after the run, so it holds only a weak pointer. Once
  // end() drops the shared one, lock() fails and the callback does nothing, even if the runner is
  // gone.
  sceneListener_ = std::make_shared<ScenarioRunner*>(this);
  std::weak_ptr<ScenarioRunner*> weak = sceneListener_;
  engine_.scenes().onSceneActivated.push_back([weak](Scene& scene) {
    if (auto self = weak.lock(); self && *self) (*self)->trace_.write(ojson{{"scene", scene.name()}});
  });
  ScenarioHooks::setRecorder(this);
  active_ = true;
}

// Undoes begin(). The active_ flag makes a second call harmless, which matters because run() calls
// this and the destructor calls it again.
void ScenarioRunner::end() {
  if (!active_) return;
  active_ = false;
  ScenarioHooks::setRecorder(nullptr);
  if (listening_) Log::removeSink(this);
  listening_ = false;
  sceneListener_.reset();
}

void ScenarioRunner::write(const LogLine& line) {
  // The trace gets the level and the text, but the list for expect steps keeps the text alone, so
  // log expectations cannot tell levels apart.
  trace_.write(ojson{{"log", logLevelName(line.level)}, {"text", line.text}});
  std::lock_guard lock(mutex_);
  lines_.push_back(line.text);
}

void ScenarioRunner::eventSent(const std::string& name, const json& params) {
  trace_.write(ojson{{"event", name}, {"params", ojson(params)}});
  std::lock_guard lock(mutex_);
  // Parameters go only to the trace; event expectations compare names.
  events_.push_back(name);
}

void ScenarioRunner::adAction(const std::string& format, const std::string& network, const std::string& action,
                              bool fullScreen) {
  trace_.write(ojson{{"ad", format}, {"network", network}, {"action", action}});
  std::lock_guard lock(mutex_);
  // Every action is traced, but only a full-screen ad that was shown counts for the ads
  // expectation, and it is remembered by format without its network.
  if (fullScreen && action == "shown") adsShown_.push_back(format);
}

bool ScenarioRunner::loadStart() {
  std::string name;
  const auto& buildList = engine_.scenes().buildList();
  if (auto* index = std::get_if<int>(&scenario_.start)) {
    // With three scenes in the build list, 0 to 2 are valid, while -1 and 3 are reported.
    if (*index < 0 || static_cast<size_t>(*index) >= buildList.size()) {
      fail("start", "no scene has build index " + std::to_string(*index) + " (the build list has " +
                        std::to_string(buildList.size()) + ")");
      return false;
    }
    name = buildList[static_cast<size_t>(*index)];
  } else {
    name = std::get<std::string>(scenario_.start);
  }
  if (scenario_.viaStartScene) {
    std::string error;
    if (!enterThroughStartScene(engine_, name, error)) {
      fail("start", error + " (the trace has the error)");
      return false;
    }
    return true;
  }
  if (!engine_.scenes().loadImmediately(name)) {
    fail("start", "the scene " + quote(name) + " did not load (the trace has the error)");
    return false;
  }
  return true;
}

// Returns 0 when nothing failed and 1 otherwise. Steps are skipped if the start scene does not
// load, but end() still runs, so the hooks are detached either way.
int ScenarioRunner::run() {
  failures_ = 0;
  begin();
  if (loadStart()) {
    for (const ScenarioStep& step : scenario_.steps) {
      // The engine catches what components throw; anything else still must not end the
      // process without a word.
      bool go = false;
      try {
        go = perform(step);
      } catch (const std::exception& e) {
        fail(step.path, std::string("the run stopped: ") + e.what());
      }
      if (!go) break;
    }
  }
  end();
  return failures_ == 0 ? 0 : 1;
}

// Does the first half of run() and leaves the runner attached, so that steps can be performed one
// at a time; end() or the destructor detaches it.
bool ScenarioRunner::open() {
  failures_ = 0;
  begin();
  return loadStart();
}

// Drops what has gathered for the next expect step. Clearing alone keeps the vectors' capacity, so
// shrink_to_fit asks for the memory back as well.
void ScenarioRunner::forgetWindow() {
  std::lock_guard lock(mutex_);
  lines_.clear();
  lines_.shrink_to_fit();
  events_.clear();
  events_.shrink_to_fit();
  adsShown_.clear();
  adsShown_.shrink_to_fit();
}

bool ScenarioRunner::click(const ScenarioStep& step) {
  const std::string p = jsonPathMember(step.path, "click");
  std::string error;
  Handled* h = resolver_.target(step.address, error);
  if (!h) {
    fail(p, error);
    return false;
  }
  // The address may name the button itself, another component or an object. In the last two cases
  // the button is looked up on the object concerned.
  Button* button = dynamic_cast<Button*>(h);
  if (!button) {
    Object* o = dynamic_cast<Object*>(h);
    if (auto* c = dynamic_cast<Component*>(h)) o = &c->object();
    button = o ? o->getComponent<Button>() : nullptr;
    if (!button) {
      fail(p, "no Button at " + quote(step.address.text));
      return false;
    }
  }
  // Like a tap on a greyed-out button: nothing happens, and the scenario is told.
  if (!button->click()) fail(p, "the button " + quote(button->object().path()) + " ignored the click (not interactable, disabled or inactive)");
  return true;
}

// Returns false when the run must stop: a click without a target, a failed call or write, or an
// until that ran out. Failed expectations and dump items are reported, but the run goes on.
bool ScenarioRunner::perform(const ScenarioStep& step) {
  using K = ScenarioStep::Kind;
  std::string error;
  switch (step.kind) {
    case K::Run: engine_.run(step.seconds, scenario_.frame); return true;
    case K::Frames:
      for (int64_t i = 0; i < step.frames; ++i) engine_.frame(scenario_.frame);
      return true;
    case K::Axis:
      for (const auto& [name, value] : step.axes) input_.setAxis(name, value);
      return true;
    case K::Key: input_.pressKey(step.key); return true;
    case K::Pointer:
      for (const auto& [name, value] : step.axes) input_.movePointer(name, value);
      return true;
    case K::Click: return click(step);
    case K::Call:
      if (!resolver_.call(step.address, step.operation, step.arg, error)) {
        fail(jsonPathMember(step.path, "call"), error);
        return false;
      }
      return true;
    case K::Set:
      // Writes are made one by one, so those before a failing one stay in effect.
      for (const auto& [address, value] : step.set)
        if (!resolver_.write(address, value, error)) {
          fail(jsonPathMember(jsonPathMember(step.path, "set"), address.text), error);
          return false;
        }
      return true;
    case K::Prefs:
      for (const auto& [key, value] : step.prefs) {
        if (auto* i = std::get_if<int32_t>(&value))
          Store::active().setInt(key, *i);
        else
          Store::active().setString(key, std::get<std::string>(value));
      }
      return true;
    case K::Reachable: engine_.application().setInternetReachable(step.flag); return true;
    case K::Focus: engine_.application().setFocus(step.flag); return true;
    case K::Expect: check(step); return true;
    case K::Until: return waitFor(step);
    case K::Dump: dump(step); return true;
  }
  return true;
}

// Gives each mismatch as a path and a message without reporting it or touching the gathered lists.
// That lets waitFor() call this every frame and discard the results until the last.
std::vector<std::pair<std::string, std::string>> ScenarioRunner::stateMismatches(const ScenarioExpect& e,
                                                                                  const std::string& p) {
  std::vector<std::pair<std::string, std::string>> out;
  if (e.scene) {
    std::string seen = engine_.scenes().activeSceneName();
    if (seen != *e.scene) out.emplace_back(jsonPathMember(p, "scene"), "expected " + quote(*e.scene) + ", saw " + quote(seen));
  }
  if (e.timeScale) {
    double seen = engine_.clock().timeScale;
    if (std::fabs(seen - *e.timeScale) > e.tolerance)
      out.emplace_back(jsonPathMember(p, "timeScale"), "expected " + show(*e.timeScale) + ", saw " + show(seen));
  }
  for (const auto& [address, wanted] : e.active) {
    std::string at = jsonPathMember(jsonPathMember(p, "active"), address.text);
    std::string error;
    Object* o = resolver_.object(address, error);
    if (!o)
      out.emplace_back(at, error);
    else if (o->activeInHierarchy() != wanted)
      out.emplace_back(at, std::string("expected ") + (wanted ? "active" : "inactive") + ", saw " +
                               (wanted ? "inactive" : "active"));
  }
  for (const auto& [address, wanted] : e.field) {
    std::string at = jsonPathMember(jsonPathMember(p, "field"), address.text);
    std::string error;
    json seen;
    const EnumInfo* enumInfo = nullptr;
    if (!resolver_.read(address, seen, error, &enumInfo))
      out.emplace_back(at, error);
    else if (!(e.axisTolerance.empty() ? scenarioValuesMatch(wanted, seen, e.tolerance, enumInfo)
                                        : axesMatch(wanted, seen, e.axisTolerance, enumInfo)))
      out.emplace_back(at, "expected " + show(wanted) +
                               (e.axisTolerance.empty() ? "" : " within " + show(json(e.axisTolerance))) + ", saw " +
                               show(seen));
  }
  if (!e.prefs.empty()) {
    std::vector<StoreEntry> entries = Store::active().entries();
    for (const auto& [key, wanted] : e.prefs) {
      std::string at = jsonPathMember(jsonPathMember(p, "prefs"), key);
      auto found = std::find_if(entries.begin(), entries.end(), [&](const StoreEntry& s) { return s.key == key; });
      // Stored values are compared with their type, so the number 5 does not match the string "5",
      // and a missing key gets its own message.
      if (found == entries.end())
        out.emplace_back(at, "expected " + show(storeJson(wanted)) + ", the store has no such key");
      else if (found->value != wanted)
        out.emplace_back(at, "expected " + show(storeJson(wanted)) + ", saw " + show(storeJson(found->value)));
    }
  }
  return out;
}

bool ScenarioRunner::waitFor(const ScenarioStep& step) {
  const std::string p = jsonPathMember(step.path, "until");
  // Checked before each frame: what already holds costs no frame.
  for (int64_t waited = 0;; ++waited) {
    // An address that does not resolve yet (an object still to come) is waited for too.
    auto mismatches = stateMismatches(step.expect, "");
    if (mismatches.empty()) return true;
    // With 3 frames allowed, the state is checked up to four times and three frames are run; with
    // 0 it is checked once and no frame passes.
    if (waited >= step.frames) {
      std::string seen;
      for (const auto& [at, what] : mismatches) seen += (seen.empty() ? "" : "; ") + at + ": " + what;
      fail(p, "did not hold within " + show(step.seconds) + " s: " + seen);
      return false;
    }
    engine_.frame(scenario_.frame);
  }
}

void ScenarioRunner::check(const ScenarioStep& step) {
  const ScenarioExpect& e = step.expect;
  const std::string p = jsonPathMember(step.path, "expect");
  std::vector<std::string> lines, events, ads;
  {
    // Takes the whole window even if this step expects nothing of it, so the next expect sees only
    // what came later. Swapping keeps the lock short and leaves the comparisons working on local
    // copies.
    std::lock_guard lock(mutex_);
    lines.swap(lines_);
    events.swap(events_);
    ads.swap(adsShown_);
  }

  for (const auto& [at, what] : stateMismatches(e, p)) fail(at, what);
  size_t missing = 0;
  if (e.log && !inOrder(*e.log, lines, missing))
    fail(jsonPathMember(p, "log"), "expected the line " + quote((*e.log)[missing]) +
                                       (missing ? " after " + quote((*e.log)[missing - 1]) : "") +
                                       " since the previous expect; saw " + list(lines));
  for (const std::string& text : e.noLog)
    if (std::find(lines.begin(), lines.end(), text) != lines.end())
      fail(jsonPathMember(p, "noLog"), "the line " + quote(text) + " was written since the previous expect");
  if (e.event && !inOrder(*e.event, events, missing))
    fail(jsonPathMember(p, "event"), "expected the event " + quote((*e.event)[missing]) +
                                         (missing ? " after " + quote((*e.event)[missing - 1]) : "") +
                                         " since the previous expect; saw " + list(events));
  for (const std::string& name : e.noEvent)
    if (std::find(events.begin(), events.end(), name) != events.end())
      fail(jsonPathMember(p, "noEvent"), "the event " + quote(name) + " was sent since the previous expect");
  // Unlike logs and events, ads must match exactly: an additional one, or another order, is a
  // failure.
  if (e.adsShown && *e.adsShown != ads)
    fail(jsonPathMember(jsonPathMember(p, "ads"), "shown"),
         "expected " + list(*e.adsShown) + " since the previous expect, saw " + list(ads));
}

void ScenarioRunner::dump(const ScenarioStep& step) {
  // The ordered type keeps items as the step lists them. Two items with the same text share one
  // key, and the later value wins.
  ojson values = ojson::object();
  for (size_t i = 0; i < step.dump.size(); ++i) {
    const DumpItem& item = step.dump[i];
    std::string error;
    json value;
    bool ok = true;
    switch (item.kind) {
      case DumpItem::Kind::Prefs:
        value = json::object();
        for (const StoreEntry& s : Store::active().entries()) value[s.key] = storeJson(s.value);
        break;
      case DumpItem::Kind::Fields: ok = resolver_.fields(item.address, value, error); break;
      case DumpItem::Kind::Value: ok = resolver_.read(item.address, value, error); break;
    }
    // An item that is not there is written as null and reported, and the run goes on.
    if (!ok) {
      fail(jsonPathIndex(jsonPathMember(step.path, "dump"), i), error);
      value = nullptr;
    }
    values[item.text] = ojson(value);
  }
  trace_.write(ojson{{"dump", values}});
}

}  // namespace rr
