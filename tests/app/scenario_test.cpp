/*
 * Checks how scenario text becomes a Scenario, and how a run answers a file it cannot use. Two
 * tests call Scenario::parse directly: one feeds it faulty texts and compares the start of each
 * ScenarioError message, the other reads back defaults and the order of members. The last test
 * goes through testing::runScenario, so it also sees the exit status, the error stream and whether
 * a data folder was left behind. Nothing is shared between the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/scenario.h"
#include "scenario_test_support.h"

namespace rr {
namespace {

// Both pointers refer to string literals, so an entry owns nothing. The message needs to be only
// the start of the real one: an entry may stop where the wording no longer matters, but must hold
// enough to tell its case from others.
struct BadFile {
  const char* text;
  const char* message;  // "PATH: what", as printed
};

// Each file is refused with one message that names where it is wrong.
TEST(ScenarioFile, BadFilesAreRefusedNamingTheJsonPath) {
  // Paths join members with dots and count list elements from 0, so the fourth step is steps[3]. A
  // member name that holds path characters is quoted in brackets instead: Vertical gives
  // steps[0].axis.Vertical, while ScenarioProbe..x gives steps[0].set["ScenarioProbe..x"]. Lengths
  // are judged in frames as well as seconds: with a frame of 1e-300 a run of one second would take
  // 1e300 frames and is refused. The last text is 11 characters long, so its parse error is
  // reported at column 12, just past the end.
  const BadFile cases[] = {
      {R"({"steps": [], "remoteConfg": {}})", "remoteConfg: unknown member"},
      {R"({"steps": [{"run": 1}, {"frames": 2}, {"key": "Space"}, {"run": "x"}]})",
       "steps[3].run: expected a number, got a string"},
      {R"({"steps": [{"jump": 1}]})", "steps[0].jump: unknown step kind"},
      {R"({"steps": [{"run": 1, "frames": 2}]})", "steps[0]: a step does one thing"},
      {R"({"steps": [{}]})", "steps[0]: a step needs one of"},
      {R"({"steps": [{"run": 1, "arg": 2}]})", "steps[0].arg: only a call step takes an argument"},
      {R"({"steps": [{"set": {"a": 1}, "set": {"b": 2}}]})", "steps[0].set: given twice"},
      {R"({"steps": [{"frames": 1.5}]})", "steps[0].frames: expected a whole number"},
      {R"({"steps": [{"frames": -1}]})", "steps[0].frames: expected a number of frames of at least 0"},
      {R"({"steps": [{"run": 1e12}]})", "steps[0].run: too long"},
      {R"({"steps": [{"run": 1e20}]})", "steps[0].run: too long"},  // more frames than an integer holds
      {R"({"frame": 1e-300, "steps": [{"run": 1}]})", "steps[0].run: too long"},
      {R"({"steps": [{"key": "Esc"}]})", "steps[0].key: no key named \"Esc\""},
      {R"({"steps": [{"axis": {"Vertical": true}}]})", "steps[0].axis.Vertical: expected a number"},
      {R"({"steps": [{"call": "ScenarioProbe"}]})", "steps[0].call: expected \"ADDRESS.Operation\""},
      {R"({"steps": [{"call": "ScenarioProbe.Add", "arg": [1]}]})", "steps[0].arg: expected a number, a string or null"},
      {R"({"steps": [{"set": {"ScenarioProbe..x": 1}}]})", "steps[0].set[\"ScenarioProbe..x\"]: bad address"},
      {R"({"steps": [{"set": {"Hero:Nothing.x": 1}}]})", "steps[0].set[\"Hero:Nothing.x\"]: bad address \"Hero:Nothing.x\": no component type named Nothing"},
      {R"({"steps": [{"set": {"ScenarioProbe#x.speed": 1}}]})", "steps[0].set[\"ScenarioProbe#x.speed\"]: bad address \"ScenarioProbe#x.speed\": expected a number after '#'"},
      {R"({"steps": [{"set": {"ScenarioProbe.numbers[a]": 1}}]})", "steps[0].set[\"ScenarioProbe.numbers[a]\"]: bad address \"ScenarioProbe.numbers[a]\": expected an index [N]"},
      {R"({"steps": [{"prefs": {"Level": 1.5}}]})", "steps[0].prefs.Level: expected a whole number"},
      {R"({"steps": [{"prefs": {"Level": true}}]})", "steps[0].prefs.Level: expected an integer or a string"},
      {R"({"steps": [{"prefs": {"Level": 3000000000}}]})", "steps[0].prefs.Level: integer 3000000000 is out of range"},
      {R"({"steps": [{"expect": {"scenes": "Menu"}}]})", "steps[0].expect.scenes: unknown expect member"},
      {R"({"steps": [{"expect": {"log": ["a", 2]}}]})", "steps[0].expect.log[1]: expected a string"},
      {R"({"steps": [{"expect": {"ads": {"closed": []}}}]})", "steps[0].expect.ads.closed: unknown member"},
      {R"({"steps": [{"expect": {"active": {"Hero": 1}}}]})", "steps[0].expect.active.Hero: expected true or false"},
      {R"({"steps": [{"expect": {"tolerance": -1}}]})", "steps[0].expect.tolerance: expected a number of at least 0"},
      {R"({"steps": [{"expect": {"tolerance": "near"}}]})", "steps[0].expect.tolerance: expected a number or an array of numbers, got a string"},
      {R"({"steps": [{"expect": {"tolerance": []}}]})", "steps[0].expect.tolerance: expected a number, or one number per axis"},
      {R"({"steps": [{"expect": {"tolerance": [0.1, -1]}}]})", "steps[0].expect.tolerance[1]: expected a number of at least 0"},
      {R"({"steps": [{"expect": {"tolerance": [0.1, null]}}]})", "steps[0].expect.tolerance[1]: expected a number, got null"},
      {R"({"steps": [{"expect": {"field": {"ScenarioProbe.position": [1, 2, 3], "ScenarioProbe.speed": 2}, "tolerance": [1, 1, 1]}}]})",
       "steps[0].expect.field[\"ScenarioProbe.speed\"]: a tolerance per axis needs an array of 3 values, one per tolerance"},
      {R"({"steps": [{"until": {"tolerance": [1, 1], "field": {"ScenarioProbe.position": [1, 2, 3]}}, "within": 1}]})",
       "steps[0].until.field[\"ScenarioProbe.position\"]: a tolerance per axis needs an array of 2 values"},
      {R"({"steps": [{"expect": {"timeScale": 1, "tolerance": [1]}}]})", "steps[0].expect.timeScale: a tolerance per axis needs"},
      {R"({"steps": [{"until": {"scene": "Arena"}}]})", "steps[0]: an until step needs \"within\""},
      {R"({"steps": [{"run": 1, "within": 2}]})", "steps[0].within: only an until step takes \"within\""},
      {R"({"steps": [{"until": {"scene": "Arena"}, "within": -1}]})", "steps[0].within: expected a number of seconds of at least 0"},
      {R"({"steps": [{"until": {"scene": "Arena"}, "within": 1e12}]})", "steps[0].within: too long"},
      {R"({"steps": [{"until": {"scene": "Arena"}, "within": "1"}]})", "steps[0].within: expected a number, got a string"},
      {R"({"steps": [{"until": {"log": "hero bump 1"}, "within": 1}]})", "steps[0].until.log: a waiting step waits for the state"},
      {R"({"steps": [{"until": {"sceen": "Arena"}, "within": 1}]})", "steps[0].until.sceen: unknown until member"},
      {R"({"steps": [{"until": {"tolerance": 0.1}, "within": 1}]})", "steps[0].until: expected something to wait for"},
      {R"({"steps": [{"until": {"field": {"Hero:Nothing.x": 1}}, "within": 1}]})", "steps[0].until.field[\"Hero:Nothing.x\"]: bad address"},
      {R"({"steps": [{"dump": ["prefs", 3]}]})", "steps[0].dump[1]: expected a string"},
      {R"({"steps": [{"dump": ["fields:"]}]})", "steps[0].dump[0]: bad address \"\": empty address"},
      {R"({"steps": [{"focus": "no"}]})", "steps[0].focus: expected true or false"},
      {R"({"start": -1, "steps": []})", "start: expected a scene name or a build index"},
      {R"({"start": "", "steps": []})", "start: expected a scene name"},
      {R"({"seed": -3, "steps": []})", "seed: expected a whole number of at least 0"},
      {R"({"frame": 0, "steps": []})", "frame: expected seconds per frame greater than 0"},
      {R"({"frame": 2, "steps": []})", "frame: expected seconds per frame greater than 0"},
      {R"({"reachable": 1, "steps": []})", "reachable: expected true or false"},
      {R"({"remoteConfig": [1], "steps": []})", "remoteConfig: expected an object"},
      {R"({"remoteConfig": {"a": {"b": 1}}, "steps": []})", "remoteConfig.a: expected a boolean, a number or a string"},
      {R"({"ads": true, "steps": []})", "ads: expected an object"},
      {R"({"start": "Arena"})", "steps: missing"},
      {R"([1, 2])", "a scenario is a JSON object, got an array"},
      {R"({"steps": [)", "not valid JSON: parse error at line 1, column 12"},
  };
  // A new entry needs no other change, since each text is parsed on its own and a failed one does
  // not stop the rest.
  for (const BadFile& c : cases) {
    // All entries fail on the same source lines, so the text is attached to tell which one it was.
    SCOPED_TRACE(c.text);
    try {
      // The result is dropped because a throw is the expected way out. Only ScenarioError is
      // caught below; another exception type would leave the loop and end the test.
      Scenario::parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
      // rfind with position 0 can match only at the very start, so it returns 0 for a prefix and
      // npos otherwise. The expected text appearing later in the message does not count.
      EXPECT_EQ(e.message().rfind(c.message, 0), 0u) << e.message();
    }
  }
}

// The text gives only steps and frame, so what the other members hold afterwards is their default.
TEST(ScenarioFile, DefaultsAndOrderOfTheFileAreKept) {
  // The frame member stands after the steps on purpose: a reader that takes members in file order
  // meets the run step before it knows the frame length.
  Scenario s = Scenario::parse(R"({"steps": [
      {"set": {"ScenarioProbe.speed": 3, "Hero.position": [0, 1, 0], "ScenarioProbe.counter": 1}},
      {"run": 1}], "frame": 0.05})");
  // std::get throws if start holds a scene name, so this line checks the kind of the default as
  // well as its value.
  EXPECT_EQ(std::get<int>(s.start), 0);
  EXPECT_EQ(s.seed, 1u);
  EXPECT_TRUE(s.reachable);
  EXPECT_FALSE(s.remoteConfig);
  EXPECT_FALSE(s.ads);
  // Fatal, because steps[0] is indexed below and must exist.
  ASSERT_EQ(s.steps.size(), 2u);
  // Sorted by name, Hero.position would come first and counter before speed. Holding the set
  // entries in a sorted map would therefore fail this comparison.
  std::vector<std::string> order;
  for (const auto& [address, value] : s.steps[0].set) order.push_back(address.text);
  EXPECT_EQ(order, (std::vector<std::string>{"ScenarioProbe.speed", "Hero.position", "ScenarioProbe.counter"}));
  EXPECT_DOUBLE_EQ(s.frame, 0.05) << "a frame given after the steps still applies";
}

// The process reports a bad file on standard error with exit status 2 and runs nothing:
// not even the data folder is made.
TEST(ScenarioFile, RunnerExitsWithTwoAndTouchesNothing) {
  // Outlives every run below that writes into it, and takes the scenario files and anything under
  // data with it at the end.
  testing::TempDir dir;
  // Only a name at this point. It is passed in explicitly because the folder runScenario picks for
  // itself is removed before it returns, and could not be looked at afterwards.
  std::string data = dir.path() + "/data";
  // The first step is good and only the second is wrong, so a runner that played steps while still
  // reading the file would leave a trace.
  auto r = testing::runScenario(dir.file("bad.json", R"({"steps": [{"run": 1}, {"expect": {"field": 3}}]})"),
                                std::nullopt, data);
  EXPECT_EQ(r.status, 2);
  // Searched for anywhere in the output, since the file is named with its whole temporary path in
  // front.
  EXPECT_NE(r.errors.find("bad.json: steps[1].expect.field: expected an object, got a number"), std::string::npos)
      << r.errors;
  // One newline means one message line, ended properly.
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << "one message";
  EXPECT_TRUE(r.trace.empty());
  EXPECT_FALSE(std::filesystem::exists(data));

  // Both starts have a valid form, a name and a build index, and fail only against the scene list
  // of the test assets. Those assets must therefore hold no scene called Nowhere and fewer than
  // eight scenes.
  for (const char* start : {R"("Nowhere")", "7"}) {
    // Each pass overwrites start.json and uses the same data path as the run above, so the folder
    // must still be absent after all three runs.
    auto s = testing::runScenario(dir.file("start.json", std::string(R"({"start": )") + start + R"(, "steps": []})"),
                                  std::nullopt, data);
    EXPECT_EQ(s.status, 2) << start;
    EXPECT_NE(s.errors.find(": start: "), std::string::npos) << s.errors;
    EXPECT_FALSE(std::filesystem::exists(data));
  }

  // This file is never written, which tests the failure to read as apart from the failure to
  // parse; both end with status 2.
  auto missing = testing::runScenario(dir.path() + "/missing.json");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.errors.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace rr
