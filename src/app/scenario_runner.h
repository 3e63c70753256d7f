#pragma once
// Runs a checked scenario against a prepared engine: sets up the run (prefs, reachability,
// services, seed), loads the start scene, plays the steps and writes the trace. A failed
// expect is reported and the run goes on; a step that cannot be done (an address that
// does not resolve in set, call or click) ends the run.
//
// `expect.log` and `noLog` match whole lines; `event`, `noEvent` match event names; all
// look at what was written since the previous expect, and every expect starts a new
// window. `ads.shown` is the exact list of full-screen formats shown in that window. An
// item of `dump` that does not resolve is written as null and reported like a failed expect.
// `until` compares as `expect` does, frame after frame; one that times out ends the run,
// since the steps after it count on what it waited for.
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario.h"
#include "app/scenario_hooks.h"
#include "app/scenario_resolver.h"
#include "app/scenario_trace.h"
#include "core/engine.h"
#include "core/log.h"
#include "input/scripted_input.h"

namespace rr {

// Expected against actual: numbers within `tolerance`, an enum by name or by number
// (`enumInfo` names the enum), arrays and objects member by member.
bool scenarioValuesMatch(const nlohmann::json& expected, const nlohmann::json& actual, double tolerance,
                         const EnumInfo* enumInfo = nullptr);

class ScenarioRunner : public LogSink, public ScenarioRecorder {
 public:
  // `errors` gets one line per failure.
  ScenarioRunner(const Scenario& scenario, Engine& engine, ScriptedInput& input, std::ostream& trace,
                 std::ostream& errors);
  ~ScenarioRunner() override;
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;

  // From now on every log line goes to the trace, also those written while the caller
  // still opens the data folder and the services; run() does it when not done before.
  void listen();
  // 0 when every expect held and every step could be done, 1 otherwise.
  int run();
  int failures() const { return failures_; }
  // For a driver that plays frame by frame itself (the bot): the run's set-up and its
  // start scene, no steps; close() ends the run. False when the start scene did not load.
  bool open();
  void close() { end(); }
  // Drops what the current expect window has gathered: a driver without expects calls it
  // now and then, or a long run keeps every line it ever wrote.
  void forgetWindow();

  void write(const LogLine& line) override;
  void eventSent(const std::string& name, const nlohmann::json& params) override;
  void adAction(const std::string& format, const std::string& network, const std::string& action,
                bool fullScreen) override;

 private:
  void begin();
  void end();
  bool loadStart();
  // False when the step could not be done and the run must stop.
  bool perform(const ScenarioStep& step);
  void check(const ScenarioStep& step);
  // A waiting step: false when what it waits for did not hold in time.
  bool waitFor(const ScenarioStep& step);
  // What of the state members of `e` (scene, time scale, active, fields, prefs) does not
  // hold now: one (path under `p`, which may be empty, and what was seen) per member.
  std::vector<std::pair<std::string, std::string>> stateMismatches(const ScenarioExpect& e, const std::string& p);
  void dump(const ScenarioStep& step);
  bool click(const ScenarioStep& step);
  void fail(const std::string& path, const std::string& what);

  const Scenario& scenario_;
  Engine& engine_;
  ScriptedInput& input_;
  std::ostream& errors_;
  TraceWriter trace_;
  AddressResolver resolver_;
  int failures_ = 0;
  bool active_ = false;
  bool listening_ = false;
  std::shared_ptr<ScenarioRunner*> sceneListener_;

  // What happened since the previous expect.
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::string> events_;
  std::vector<std::string> adsShown_;
};

}  // namespace rr
