#pragma once
// A scenario file, checked as a whole before anything runs: every member and step is
// validated and each fault is reported as one message naming its JSON path
// ("steps[3].run: expected a number, got a string").
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenario_address.h"
#include "input/key.h"
#include "net/json_reader.h"
#include "store/store.h"

namespace rr {

class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(std::string path, const std::string& what) : std::runtime_error(what), path_(std::move(path)) {}
  const std::string& path() const { return path_; }
  // "path: message", or the message alone for faults of the file as a whole.
  std::string message() const { return path_.empty() ? what() : path_ + ": " + what(); }

 private:
  std::string path_;
};

inline constexpr double kDefaultTolerance = 1e-4;

struct ScenarioExpect {
  std::optional<std::string> scene;
  std::optional<double> timeScale;
  std::vector<std::pair<Address, bool>> active;
  std::vector<std::pair<Address, nlohmann::json>> field;
  std::vector<std::pair<std::string, StoreValue>> prefs;
  std::optional<std::vector<std::string>> log;
  std::vector<std::string> noLog;
  std::optional<std::vector<std::string>> event;
  std::vector<std::string> noEvent;
  std::optional<std::vector<std::string>> adsShown;
  double tolerance = kDefaultTolerance;
  // A tolerance per axis ("tolerance": [0.2, 100, 0.5]): the i-th for the i-th element of
  // every field, each of which is then an array that long. Empty: `tolerance` for all.
  std::vector<double> axisTolerance;
};

struct DumpItem {
  enum class Kind { Value, Fields, Prefs };
  Kind kind = Kind::Value;
  std::string text;  // as written: the key of the item in the trace
  Address address;   // Value and Fields
};

struct ScenarioStep {
  enum class Kind { Run, Frames, Axis, Key, Pointer, Click, Call, Set, Prefs, Reachable, Focus, Expect, Until, Dump };

  Kind kind = Kind::Run;
  std::string path;                                    // "steps[3]"
  double seconds = 0;                                  // run; until (its `within`)
  int64_t frames = 0;                                  // frames; until (the most it waits)
  bool flag = false;                                   // reachable, focus
  Key key = Key::None;                                 // key
  std::vector<std::pair<std::string, float>> axes;     // axis, pointer
  Address address;                                     // click; call (the target)
  std::string operation;                               // call
  nlohmann::json arg;                                  // call; null when not given
  std::vector<std::pair<Address, nlohmann::json>> set;  // set
  std::vector<std::pair<std::string, StoreValue>> prefs;
  ScenarioExpect expect;                               // expect; until (what it waits for)
  std::vector<DumpItem> dump;
};

struct Scenario {
  std::variant<std::string, int> start = 0;  // scene name or build index
  // The start scene (build index 0) comes first, with its run-long components, then `start`.
  bool viaStartScene = false;
  uint64_t seed = 1;
  double frame = 0.02;
  std::vector<std::pair<std::string, StoreValue>> prefs;
  bool reachable = true;
  std::optional<nlohmann::json> remoteConfig;  // as given (null included); nothing when absent
  std::optional<nlohmann::json> ads;
  std::vector<ScenarioStep> steps;

  // Throws ScenarioError naming the JSON path of the first fault.
  static Scenario fromJson(const nlohmann::ordered_json& doc);
  // Reads and checks a file; faults of the file itself (missing, not JSON) have no path.
  static Scenario load(const std::string& file);
  static Scenario parse(const std::string& text);
};

// The most frames one run or frames step may ask for: a typo must not hang a test.
inline constexpr int64_t kMaxStepFrames = 10'000'000;
// The longest frame the engine advances game time by in one go.
inline constexpr double kMaxFrameSeconds = 0.25;

}  // namespace rr
