/*
 * Runs whole scenarios through the headless runner and checks three results: the exit status, the
 * error text and the trace, which is one JSON object per line. Status 0 means everything held, 1
 * that an expect or a step failed during the run, and 2 that the run could not start. Many tests
 * write a short scenario in place and end it with a dump, whose presence in the trace shows
 * whether the run got that far. Expected frames and values rest on the Arena and Lobby scenes of
 * the test assets.
 */
#include <gtest/gtest.h>

#include "app/scenario.h"
#include "app/scenario_hooks.h"
#include "scene/asset_ref.h"
#include "scene/project.h"
#include "scenario_test_support.h"

namespace rr {
namespace {

using testing::runScenario;
using testing::runScenarioText;
using testing::testScenario;

// Lines as written, members in their order.
std::vector<nlohmann::ordered_json> lines(const std::string& trace) {
  std::vector<nlohmann::ordered_json> out;
  std::istringstream in(trace);
  // A line that is not JSON makes parse throw, which fails the calling test.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::ordered_json::parse(line));
  return out;
}

TEST(ScenarioRunner, SameFileSeedAndDataGiveTheSameTrace) {
  auto first = runScenario(testScenario("probe.json"));
  ASSERT_EQ(first.status, 0) << first.errors << first.trace;
  EXPECT_TRUE(first.errors.empty()) << first.errors;
  // A second full run in the same process, so state left over from the first would show up as a
  // difference between the traces.
  auto second = runScenario(testScenario("probe.json"));
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(first.trace, second.trace);

  // The trace holds what happened, each line stamped with its frame and game time.
  auto trace = lines(first.trace);
  ASSERT_FALSE(trace.empty());
  for (const auto& line : trace) {
    ASSERT_TRUE(line.contains("frame") && line.contains("t")) << line.dump();
    // ordered_json keeps the order of the text, so begin() is the first member written.
    EXPECT_EQ(line.begin().key(), "frame") << "frame and t lead each line";
  }
  // True when some line holds all the wanted members with equal values. Other members are ignored,
  // so frame 0 with scene Arena also matches a line that has t in it.
  auto has = [&](const nlohmann::ordered_json& wanted) {
    return std::any_of(trace.begin(), trace.end(), [&](const nlohmann::ordered_json& l) {
      for (auto it = wanted.begin(); it != wanted.end(); ++it)
        if (!l.contains(it.key()) || l[it.key()] != it.value()) return false;
      return true;
    });
  };
  EXPECT_TRUE(has({{"frame", 0}, {"scene", "Arena"}}));
  EXPECT_TRUE(has({{"scene", "Lobby"}, {"frame", 29}}));
  EXPECT_TRUE(has({{"log", "info"}, {"text", "hero bump 1"}}));
  EXPECT_TRUE(has({{"event", "level_start"}, {"params", {{"counter", 1}}}}));
  EXPECT_TRUE(has({{"ad", "interstitial"}, {"network", "SimNet"}, {"action", "closed"}}));
  auto dump = std::find_if(trace.begin(), trace.end(), [](const nlohmann::ordered_json& l) { return l.contains("dump"); });
  // Has to stop the test on failure, as the end iterator must not be dereferenced below.
  ASSERT_NE(dump, trace.end());
  // ordered_json compares the order of members too, so PlayerProfileName has to come before
  // Tutorial.
  EXPECT_EQ((*dump)["dump"]["prefs"], (nlohmann::ordered_json{{"PlayerProfileName", "Jo"}, {"Tutorial", 3}}));
  EXPECT_EQ((*dump)["dump"]["fields:ScenarioProbe#1"]["counter"], 5);
  EXPECT_EQ((*dump)["dump"]["ScenarioProbe.peer"], "Sidekick");
}

TEST(ScenarioRunner, SeedFlagWinsOverTheFile) {
  // rolled is drawn when the probe is created, so dumping it shows which seed was in force as the
  // scene loaded.
  const std::string text = R"({"start": "Arena", "seed": 7, "steps": [{"dump": ["ScenarioProbe.rolled"]}]})";
  auto fromFile = runScenarioText(text);
  // A flag of 7 must agree with the 7 in the file and a flag of 8 must not: if the file won, all
  // three traces would be the same.
  auto same = runScenarioText(text, 7);
  auto other = runScenarioText(text, 8);
  ASSERT_EQ(fromFile.status, 0) << fromFile.errors;
  EXPECT_EQ(fromFile.trace, same.trace);
  EXPECT_NE(fromFile.trace, other.trace);
}

TEST(ScenarioRunner, FailedExpectsAreAllReportedAndExitOne) {
  // Start 0 is a build index, Arena here. The click makes the hero log bump 1, so step 2 finds
  // that line where it wants bump 2, and again where it wants no bump 1. Of the values in step 0
  // just mood holds, as 1 is Angry.
  auto r = runScenarioText(R"({"start": 0, "steps": [
      {"expect": {"scene": "Lobby", "field": {"ScenarioProbe.counter": 3, "ScenarioProbe.mood": 1}}},
      {"click": "Menu/Start"},
      {"expect": {"log": ["hero bump 2"], "noLog": "hero bump 1", "prefs": {"Tutorial": 1},
                  "active": {"Hidden": true, "Ghost": false}, "event": "level_end",
                  "ads": {"shown": ["interstitial"]}}},
      {"expect": {"log": "hero bump 1", "timeScale": 0.5}},
      {"dump": ["ScenarioProbe.nothing"]}]})");
  EXPECT_EQ(r.status, 1);
  // Ghost fails although false was asked for: a missing object is not the same as an inactive one.
  // In the same way a key the store lacks is reported as missing and not as 0.
  const char* wanted[] = {
      "steps[0].expect.scene: expected \"Lobby\", saw \"Arena\"",
      "steps[0].expect.field[\"ScenarioProbe.counter\"]: expected 3, saw 0",
      "steps[2].expect.log: expected the line \"hero bump 2\" since the previous expect; saw [\"hero bump 1\"]",
      "steps[2].expect.noLog: the line \"hero bump 1\" was written",
      "steps[2].expect.prefs.Tutorial: expected 1, the store has no such key",
      "steps[2].expect.active.Hidden: expected active, saw inactive",
      "steps[2].expect.active.Ghost: no object \"Ghost\"",
      "steps[2].expect.event: expected the event \"level_end\"",
      "steps[2].expect.ads.shown: expected [\"interstitial\"] since the previous expect, saw []",
      "steps[3].expect.log: expected the line \"hero bump 1\"",  // lines count once
      "steps[3].expect.timeScale: expected 0.5, saw 1",
      "steps[4].dump[0]: ScenarioProbe has no field nothing",
  };
  for (const char* w : wanted) EXPECT_NE(r.errors.find(w), std::string::npos) << w << "\n" << r.errors;
  EXPECT_EQ(r.errors.find("ScenarioProbe.mood"), std::string::npos) << "an enum matches by number";
  // Each message takes one line, so 12 newlines mean that the list above is complete and nothing
  // else was reported.
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 12) << r.errors;
  EXPECT_NE(r.trace.find("\"dump\":{\"ScenarioProbe.nothing\":null}"), std::string::npos)
      << "the run goes on after failed expects";
}

TEST(ScenarioRunner, StepThatCannotBeDoneEndsTheRun) {
  // The step under test sits at index 1 of the scenario put together below, so each message begins
  // with steps[1].
  const std::pair<const char*, const char*> cases[] = {
      {R"({"set": {"ScenarioProbe#5.speed": 1}})", "steps[1].set[\"ScenarioProbe#5.speed\"]: only 3 live ScenarioProbe"},
      {R"({"set": {"ScenarioProbe.speed": "fast"}})", "steps[1].set[\"ScenarioProbe.speed\"]: expected a number, got"},
      {R"({"call": "ScenarioProbe.Fly"})", "steps[1].call: no operation Fly on ScenarioProbe"},
      {R"({"call": "ScenarioProbe.Add", "arg": "many"})", "steps[1].call: ScenarioProbe.Add takes an int, got \"many\""},
      {R"({"call": "ScenarioProbe.Explode"})", "steps[1].call: ScenarioProbe.Explode failed: boom"},
      {R"({"click": "Hero"})", "steps[1].click: no Button at \"Hero\""},
      {R"({"click": "Nowhere/Button"})", "steps[1].click: no object \"Nowhere/Button\""},
  };
  for (const auto& [step, message] : cases) {
    // A good step goes before the tested one and a dump after it; the dump can reach the trace
    // only if the run carried on.
    auto r = runScenarioText(std::string(R"({"start": "Arena", "steps": [{"frames": 1}, )") + step +
                             R"(, {"dump": ["prefs"]}]})");
    EXPECT_EQ(r.status, 1) << step;
    // rfind from position 0 matches just at the start, so this message must be the first thing in
    // the error text.
    EXPECT_EQ(r.errors.rfind(message, 0), 0u) << step << "\n" << r.errors;
    EXPECT_EQ(r.trace.find("\"dump\""), std::string::npos) << "nothing after the failed step runs: " << step;
  }
  // A button that ignores the click is reported; the run goes on.
  auto locked = runScenarioText(R"({"start": "Arena", "steps": [{"click": "Menu/Locked"}, {"dump": ["prefs"]}]})");
  // Going on does not make the run pass: the ignored click still counts as a failure.
  EXPECT_EQ(locked.status, 1);
  EXPECT_NE(locked.errors.find("steps[0].click: the button \"Menu/Locked\" ignored the click"), std::string::npos);
  EXPECT_NE(locked.trace.find("\"dump\""), std::string::npos);
}

// The hero walks 2 m/s from z 3: the wait ends on the frame it reaches z 5, one that
// already holds costs no frame, and one that times out says what it saw and ends the run.
TEST(ScenarioRunner, UntilWaitsForTheWorldAndATimeoutEndsTheRun) {
  // A frame is 0.02 s, so the hero moves 0.04 m in each and needs 50 frames for the 2 m. The
  // tolerance of 0.005 is well below one such step, so frame 49, at z 4.96, does not end the wait
  // early.
  auto r = runScenarioText(R"({"start": "Arena", "steps": [
      {"until": {"scene": "Arena", "active": {"Hidden": false}}, "within": 0},
      {"dump": ["ScenarioProbe.position"]},
      {"axis": {"Vertical": 1}},
      {"until": {"field": {"ScenarioProbe.position": [1, 2, 5]}, "tolerance": 0.005}, "within": 5},
      {"dump": ["ScenarioProbe.position"]},
      {"until": {"field": {"ScenarioProbe.counter": 9, "ScenarioProbe.position": [1, 2, 99]}, "active": {"Ghost": true}},
       "within": 0.1},
      {"dump": ["prefs"]}]})");
  EXPECT_EQ(r.status, 1);
  std::vector<nlohmann::ordered_json> dumps;
  // Keeps just the dump lines; their frame stamps show how long each wait took.
  for (const auto& line : lines(r.trace))
    if (line.contains("dump")) dumps.push_back(line);
  ASSERT_EQ(dumps.size(), 2u) << "nothing after the timed-out wait runs\n" << r.trace;
  // A limit of 0 s is enough for a condition that already holds.
  EXPECT_EQ(dumps[0]["frame"], 0);
  EXPECT_EQ(dumps[1]["frame"], 50);
  EXPECT_NEAR(dumps[1]["dump"]["ScenarioProbe.position"][2].get<double>(), 5, 0.005);
  // The three failing conditions share one message, active before field, joined by semicolons. The
  // compared text stops before z, which changes with each frame waited.
  EXPECT_EQ(r.errors.rfind("steps[5].until: did not hold within 0.1 s: "
                           "active.Ghost: no object \"Ghost\" in the scene, and no type of that name; "
                           "field[\"ScenarioProbe.counter\"]: expected 9, saw 0; "
                           "field[\"ScenarioProbe.position\"]: expected [1,2,99], saw [1.0,2.0,",
                           0),
            0u)
      << r.errors;
  // 0.1 s at 0.02 s a frame is 5 frames, counted from frame 50 where the previous wait ended.
  EXPECT_NE(r.errors.find("(frame 55, "), std::string::npos) << "5 frames waited, no more\n" << r.errors;
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
}

// A tolerance per axis: the wait gates on z alone (x and y given loosely), and an expect
// holds each axis to its own number.
TEST(ScenarioRunner, ToleranceGivenPerAxis) {
  // x is 1 and y is 2 where the wait asks for 0, far inside 100, so z decides. In the two expects
  // x is off by 0.05, which is inside 0.1 but outside 0.01.
  auto r = runScenarioText(R"({"start": "Arena", "steps": [
      {"axis": {"Vertical": 1}},
      {"until": {"field": {"ScenarioProbe.position": [0, 0, 5]}, "tolerance": [100, 100, 0.005]}, "within": 5},
      {"dump": ["ScenarioProbe.position"]},
      {"expect": {"field": {"ScenarioProbe.position": [1.05, 2, 5]}, "tolerance": [0.1, 0.01, 0.1]}},
      {"expect": {"field": {"ScenarioProbe.position": [1.05, 2, 5]}, "tolerance": [0.01, 0.01, 100]}}]})");
  EXPECT_EQ(r.status, 1);
  std::vector<nlohmann::ordered_json> dumps;
  for (const auto& line : lines(r.trace))
    if (line.contains("dump")) dumps.push_back(line);
  ASSERT_EQ(dumps.size(), 1u) << r.trace;
  // The same 50 frames as a wait on the exact position, so loose axes neither hold the wait up nor
  // end it early.
  EXPECT_EQ(dumps[0]["frame"], 50) << "x and y were never waited for";
  // The wide 100 on z does not excuse x. The message repeats the tolerance axis by axis.
  EXPECT_EQ(r.errors.rfind("steps[4].expect.field[\"ScenarioProbe.position\"]: expected [1.05,2,5] within [0.01,0.01,100.0], saw [1.0,2.0,",
                           0),
            0u)
      << r.errors;
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << "the first expect held\n" << r.errors;
}

TEST(ScenarioRunner, StaticOperationsAndObjectArguments) {
  // ResetLaunches runs without an instance and takes launches, raised while Arena loaded, back to
  // 0. Sidekick.Add names the object and not the type, and its 2.0 passes for the int 2. The path
  // given to Track arrives as the object itself.
  auto r = runScenarioText(R"({"start": "Arena", "steps": [
      {"call": "ScenarioProbe.ResetLaunches"},
      {"call": "ScenarioProbe#1.Track", "arg": "Hero/Hand.L"},
      {"call": "Sidekick.Add", "arg": 2.0},
      {"expect": {"field": {"ScenarioProbe.launches": 0, "ScenarioProbe#1.buddy": "Hero/Hand.L",
                            "ScenarioProbe#1.counter": 2}}}]})");
  EXPECT_EQ(r.status, 0) << r.errors;
}

TEST(ScenarioRunner, ServiceMembersReachTheirHandlers) {
  std::vector<std::string> applied;
  // The first function checks the member and may throw, the second applies it. A throw refuses the
  // scenario with status 2 before the second is called.
  ScenarioHooks::setMemberHandler(
      "remoteConfig",
      {[](const nlohmann::json& v, const std::string& path) {
         if (v.is_object() && v.contains("interstitial") && !v["interstitial"].is_number())
           throw ScenarioError(path + ".interstitial", "expected a number");
       },
       [&](Engine&, const nlohmann::json* v) { applied.push_back(v ? v->dump() : "absent"); }});
  auto bad = runScenarioText(R"({"remoteConfig": {"interstitial": "x"}, "steps": []})");
  auto given = runScenarioText(R"({"start": "Arena", "remoteConfig": {"interstitial": 1}, "steps": []})");
  // A null in the file reaches the handler as a JSON null, while a file without the member gives
  // it a null pointer, so the two can be told apart.
  auto none = runScenarioText(R"({"start": "Arena", "remoteConfig": null, "steps": []})");
  auto absent = runScenarioText(R"({"start": "Arena", "ads": {"fill": false}, "steps": []})");
  // The handler refers to the local applied, so it must be gone before this test returns and
  // another scenario runs.
  ScenarioHooks::clearMemberHandler("remoteConfig");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.errors.find("remoteConfig.interstitial: expected a number"), std::string::npos) << bad.errors;
  EXPECT_EQ(given.status, 0) << given.errors;
  EXPECT_EQ(absent.status, 0) << absent.errors;
  // Three entries for four runs, in the order they ran: the refused one was never applied.
  EXPECT_EQ(applied, (std::vector<std::string>{R"({"interstitial":1})", "null", "absent"}));
}

TEST(ScenarioRunner, PrefsAreInTheStoreBeforeTheStartSceneAndStayInTheDataFolder) {
  testing::TempDir dir;
  // Both runs share this folder. The second scenario sets no prefs, so what it finds has to come
  // from the store that the first run left.
  std::string data = dir.path() + "/data";
  auto first = runScenario(
      dir.file("a.json", R"({"start": "Arena", "prefs": {"Tutorial": 2, "Name": "Jo"}, "steps": [
          {"prefs": {"Level": 4}}]})"),
      std::nullopt, data);
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_TRUE(std::filesystem::exists(data + "/" + kStoreFileName));
  // Level was set by a step and the other two by the scenario's own prefs member; all three must
  // have been saved. GlobalValues.Tutorial reads the same key through its property.
  auto second = runScenario(dir.file("b.json", R"({"start": "Arena", "steps": [
      {"expect": {"prefs": {"Tutorial": 2, "Name": "Jo", "Level": 4}, "field": {"GlobalValues.Tutorial": 2}}}]})"),
                            std::nullopt, data);
  EXPECT_EQ(second.status, 0) << second.errors;
}

TEST(ScenarioRunner, TraceGoesToTheFileGiven) {
  testing::TempDir dir;
  // Filled in by hand and passed straight to runHeadless, because the trace path is what is being
  // tested.
  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = dir.file("s.json", R"({"start": "Lobby", "steps": [{"dump": ["ScenarioProbe.label"]}]})");
  cl.assetsDir = testing::testAssets();
  cl.dataDir = dir.path() + "/data";
  cl.trace = dir.path() + "/trace.jsonl";
  std::ostringstream out, err;
  ASSERT_EQ(runHeadless(cl, out, err), 0) << err.str();
  // With a trace file given, nothing may go to the output stream.
  EXPECT_TRUE(out.str().empty());
  std::ifstream in(cl.trace);
  // The extra brackets round the first iterator keep this line from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(R"("dump":{"ScenarioProbe.label":"door"})"), std::string::npos) << text;

  // The folders on the way do not exist, so the trace cannot be opened and the run ends with
  // status 2.
  cl.trace = dir.path() + "/no/such/folder/trace.jsonl";
  EXPECT_EQ(runHeadless(cl, out, err), 2);
}

// What the game reports while its data folder opens is in the trace like any later line.
TEST(ScenarioRunner, TheTraceHasEveryLogLineFromTheFirst) {
  testing::TempDir dir;
  const std::string data = dir.path() + "/data";
  std::filesystem::create_directories(data);
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the run opens the folder.
  std::ofstream(data + "/" + kStoreFileName) << "not a database, and long enough not to look empty";
  auto r = runScenario(dir.file("s.json", R"({"start": "Arena", "steps": [{"frames": 1}]})"), std::nullopt, data);
  // A store that cannot be read is logged as an error but does not fail the run.
  ASSERT_EQ(r.status, 0) << r.errors;
  auto trace = lines(r.trace);
  ASSERT_FALSE(trace.empty());
  // The store's error must be the very first line, ahead of the one for the start scene.
  const auto& first = trace.front();
  EXPECT_EQ(first["log"], "error") << first.dump();
  EXPECT_EQ(first["frame"], 0);
  // value() gives an empty text when the member is absent, so a line without it fails the check
  // and does not throw.
  EXPECT_NE(first.value("text", "").find("store: " + data + "/" + kStoreFileName + " could not be read"),
            std::string::npos)
      << first.dump();
}

TEST(ScenarioRunner, ARemoteConfigurationAddressAndAScenarioDocumentAreNotGivenTogether) {
  testing::TempDir dir;
  CommandLine cl;
  cl.mode = CommandLine::Mode::Headless;
  cl.scenario = dir.file("s.json", R"({"start": "Arena", "remoteConfig": {"a": 1}, "steps": []})");
  cl.assetsDir = testing::testAssets();
  cl.dataDir = dir.path() + "/data";
  // The option is set on top of the member in the scenario; it is the two together that are
  // refused.
  cl.remoteConfig = dir.file("served.json", "{}");
  std::ostringstream out, err;
  EXPECT_EQ(runHeadless(cl, out, err), 2);
  EXPECT_NE(err.str().find("s.json: remoteConfig: the scenario serves its own remote configuration"), std::string::npos)
      << err.str();
  // No data folder means that the refusal came before the store was opened.
  EXPECT_FALSE(std::filesystem::exists(cl.dataDir));
}

// The simulated ad networks and the remote configuration move with the frame: runs of the
// shipped game side by side, each with threads of its own, write one trace byte for byte.
TEST(ScenarioRunner, ParallelRunsWithTheAdNetworksActiveWriteOneTrace) {
  testing::TempDir dir;
  // With the seed and the remote configuration fixed, the timing of threads is what could still
  // make the traces differ. The stretches of 12 and 8 seconds give the ad networks game time to
  // work in.
  const std::string scenario = dir.file("ads.json", R"({"start": 0, "seed": 3, "prefs": {"Tutorial": 1},
      "remoteConfig": {"interstitial": 2, "reward": 1},
      "steps": [{"run": 12}, {"call": "AdsManager.ShowRewardAd"}, {"run": 8},
                {"call": "AdsManager.ShowInterstitial"}, {"run": 8}, {"dump": ["prefs"]}]})");
  constexpr int kRuns = 8;
  // Each command ends in & and so runs beside the others, with a data folder and a trace file of
  // its own; sharing either would let the runs disturb one another.
  std::string all;
  for (int i = 0; i < kRuns; ++i)
    all += std::string(RR_GAME_BINARY) + " --headless --scenario " + scenario + " --data-dir " + dir.path() + "/d" +
           std::to_string(i) + " --trace " + dir.path() + "/t" + std::to_string(i) + ".jsonl >/dev/null 2>&1 & ";
  // The closing wait returns once the background runs have ended, so the traces are complete
  // before they are read.
  ASSERT_EQ(std::system((all + "wait").c_str()), 0);
  auto read = [&](int i) {
    std::ifstream in(dir.path() + "/t" + std::to_string(i) + ".jsonl");
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string first = read(0);
  // Asks for a rewarded ad that was really shown; otherwise traces that are empty or without ads
  // could agree and prove nothing.
  ASSERT_NE(first.find(R"("ad":"rewarded","network":"admob","action":"shown")"), std::string::npos) << first;
  for (int i = 1; i < kRuns; ++i) EXPECT_EQ(read(i), first) << "run " << i;
}

// A run points the process at its own assets and project; tests that come after it in any
// order must find what was there before.
TEST(ScenarioRunner, ARunPutsBackTheAssetsFolderAndProjectItReplaced) {
  // Both values are copied before the run, as the run replaces what these calls return.
  const std::string root = Assets::root();
  const std::vector<std::string> buildList = Project::current().buildList();
  auto r = runScenarioText(R"({"start": "Arena", "steps": [{"frames": 1}]})");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(Assets::root(), root);
  EXPECT_EQ(Project::current().buildList(), buildList);
  // Guards the test itself: if the default project listed the same scenes, the comparison above
  // would hold even when nothing had been put back.
  ASSERT_NE(buildList, (std::vector<std::string>{"Arena", "Lobby"})) << "the test assets differ from the default";
}

}  // namespace
}  // namespace rr
