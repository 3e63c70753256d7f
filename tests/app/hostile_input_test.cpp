// Every JSON reader of the game refuses what a hostile or broken file can hold (nesting
// deep enough to exhaust the stack, a number no double holds, a member given twice, names
// of megabytes) with one message naming where, and never crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ads/cross_promotion_data.h"
#include "animation/animation_clip.h"
#include "animation/animator_controller.h"
#include "app/scenario.h"
#include "audio/audio_mixer.h"
#include "audio/sound_recipe.h"
#include "core/engine.h"
#include "core/scene.h"
#include "scenario_test_support.h"
#include "scene/prefab.h"
#include "scene/project.h"
#include "scene/scene_file_source.h"
#include "sdk/ad_simulation_profile.h"
#include "sdk/remote_config_source.h"

namespace rr {
namespace {

// Writes depth opening brackets, the inner text and as many closing ones: nested(2) is [[1]]. The
// text stays balanced, so its depth is the one thing wrong with it.
std::string nested(size_t depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

// Each reader as "" when it accepts the text, its message when it refuses it.
using Reader = std::function<std::string(const std::string& text)>;

// Brings readers that throw to the same form as those that fill an error string. The prefix keeps
// a refusal non-empty even when the exception has no text, since an empty result means accepted.
std::string throwing(const std::function<void()>& read) {
  try {
    read();
  } catch (const ScenarioError& e) {
    return "refused: " + e.message();
  } catch (const std::exception& e) {
    return std::string("refused: ") + e.what();
  }
  return {};
}

// For readers that open a path themselves. read must be done with the file when it returns,
// because dir lives only as long as this call.
std::string viaFile(const std::string& text, const std::function<std::string(const std::string& file)>& read) {
  testing::TempDir dir;
  return read(dir.file("doc.json", text));
}

// Built on the first call and shared by later ones. Each entry turns its reader's own way of
// failing (a throw, a false or null result, an outcome) into the one string the tests look at.
const std::vector<std::pair<const char*, Reader>>& readers() {
  static const std::vector<std::pair<const char*, Reader>> all = {
      {"scene",
       [](const std::string& text) {
         return throwing([&] {
           // engine is declared before scene, so the scene is destroyed while its engine still
           // exists.
           Engine engine;
           Scene scene("Doc", -1);
           // The build opened here is closed by abortBuild on both ways out: after a refusal,
           // before the exception goes on to throwing(), and after a successful read, whose scene
           // is not wanted.
           engine.beginBuild();
           try {
             SceneFileSource::buildText(engine, scene, text, "scenes/Doc.json");
           } catch (...) {
             engine.abortBuild();
             throw;
           }
           engine.abortBuild();
         });
       }},
      {"prefab",
       [](const std::string& text) {
         std::string error;
         return Prefab::fromText(text, "prefabs/Doc.json", error) ? "" : error;
       }},
      {"scenario", [](const std::string& text) { return throwing([&] { Scenario::parse(text); }); }},
      {"remote configuration",
       [](const std::string& text) {
         ConfigFetch f = parseConfigDocument(text);
         // Failure is an outcome here, with the text in problem, and not an exception.
         return f.outcome == ConfigFetch::Outcome::Ok ? "" : f.problem;
       }},
      {"cross-promotion data", [](const std::string& text) { return throwing([&] { CrossPromotionData::parse(text); }); }},
      {"services profile",
       [](const std::string& text) {
         return viaFile(text, [](const std::string& file) {
           std::string error;
           return AdSimulationProfile::readServicesFile(file, error) ? "" : error;
         });
       }},
      {"project",
       [](const std::string& text) {
         return viaFile(text, [](const std::string& file) {
           Project p;
           std::string error;
           return Project::load(file, p, error) ? "" : error;
         });
       }},
      {"animation clip",
       [](const std::string& text) {
         std::string error;
         return AnimationClip::fromText(text, "animation/Doc.json", error) ? "" : error;
       }},
      {"animator controller",
       [](const std::string& text) {
         std::string error;
         return AnimatorController::fromText(text, "animation/Doc.controller.json", error) ? "" : error;
       }},
      {"audio mixer",
       [](const std::string& text) {
         std::string error;
         return AudioMixer::fromText(text, "audio/Doc.mixer.json", error) ? "" : error;
       }},
      {"sound recipe",
       [](const std::string& text) {
         SoundRecipe r;
         std::string error;
         return SoundRecipe::parse(text, r, error) ? "" : error;
       }},
  };
  return all;
}

// Runs each case through each reader and looks for the path in the refusal, so a reader added to
// the table is held to all the cases at once.
TEST(HostileInput, EveryReaderRefusesWhatNoFileShouldHoldAndSaysWhere) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // a part of the refusal
    bool serverDocument;  // remote documents keep the last of a member given twice
  };
  // Far longer than kMaxQuotedBytes, so the message has to cut the name there and give its full
  // length instead.
  const std::string longName(300'000, 'x');
  // Just past the limit: the object is one level and the kMaxJsonDepth arrays inside it are the
  // rest, one too many. The two numbers are well-formed JSON, but their exponents pass the largest
  // double, about 1.8e308.
  const Case cases[] = {
      {"arrays 70,000 deep", R"({"a": )" + nested(70'000) + "}", "a[0][0][0]", false},
      {"objects 100,000 deep", [] {
         std::string s;
         // Each round opens an object and an array, so the text is 200,000 levels deep in all.
         for (int i = 0; i < 100'000; ++i) s += R"({"children": [)";
         s += "1";
         for (int i = 0; i < 100'000; ++i) s += "]}";
         return s;
       }(), "children[0].children[0].children[0]", false},
      {"just past the limit", R"({"a": )" + nested(kMaxJsonDepth) + "}", "nested deeper than 128 levels", false},
      {"a number beyond a double", R"({"a": [0, 1e999]})", "a[1]: number 1e999 is out of range", false},
      {"a negative one", R"({"a": {"b": -1e400}})", "a.b: number -1e400 is out of range", false},
      {"a member given twice", R"({"a": {"b": 1, "b": 2}})", "a.b: given twice", true},
      {"a name of 300,000 bytes given twice", "{\"" + longName + "\": 1, \"" + longName + "\": 2}",
       "[\"" + std::string(kMaxQuotedBytes, 'x') + "\"... (300000 bytes)]: given twice", true},
  };
  for (const Case& c : cases)
    for (const auto& [name, read] : readers()) {
      SCOPED_TRACE(std::string(name) + ": " + c.what);
      // The text is read before the skips below, so the two server readers still have to get
      // through it; their answer goes unchecked because they accept a repeated member.
      std::string refused = read(c.text);
      if (c.serverDocument && std::string(name) == "remote configuration") continue;
      if (c.serverDocument && std::string(name) == "cross-promotion data") continue;
      // The output is cut to 500 bytes, as a failing reader may have put much of the file into its
      // message.
      EXPECT_NE(refused.find(c.message), std::string::npos) << refused.substr(0, 500);
      EXPECT_LT(refused.size(), 2000u) << "a message quotes a bounded part of the file";
    }
}

TEST(HostileInput, NestingUpToTheLimitIsRead) {
  nlohmann::json doc;
  JsonReadProblem problem;
  // The object takes one level, so kMaxJsonDepth - 1 arrays inside it reach the limit exactly.
  ASSERT_TRUE(readJson(R"({"a": )" + nested(kMaxJsonDepth - 1) + "}", doc, problem)) << problem.message();
  // dump writes no spaces: the object with a bare 1 is 7 characters and each array adds two
  // brackets, so 127 arrays give 261.
  EXPECT_EQ(doc.dump().size(), 2 * (kMaxJsonDepth - 1) + 7);
  // A server's document with a member twice keeps its last value, in file order.
  nlohmann::ordered_json ordered;
  // b keeps the place of its first appearance but takes the later value, 3.
  ASSERT_TRUE(readJson(R"({"b": 1, "a": 2, "b": 3})", ordered, problem, {.refuseDuplicateMembers = false}));
  EXPECT_EQ(ordered.dump(), R"({"b":3,"a":2})");
  // The parsed configuration holds its values as text, hence "2" and not the number.
  EXPECT_EQ(parseConfigDocument(R"({"interstitial": 1, "interstitial": 2})").values.at("interstitial"), "2");
}

// A scenario whose service members or step values are deep is refused before it runs:
// exit status 2, one message naming the path.
TEST(HostileInput, DeepScenarioValuesAreRefusedBeforeAnythingRuns) {
  const std::string deep = nested(100'000);
  // Each pair is a scenario and what its refusal must name. A member whose name holds a dot is
  // written in brackets and quotes, so ScenarioProbe.speed is not taken for two steps of the path.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"ads": {"fill": )" + deep + R"(}, "steps": []})", "ads.fill[0][0]"},
      {R"({"remoteConfig": {"a": )" + deep + R"(}, "steps": []})", "remoteConfig.a[0][0]"},
      {R"({"steps": [{"set": {"ScenarioProbe.speed": )" + deep + "}}]}", "steps[0].set[\"ScenarioProbe.speed\"][0]"},
      {R"({"steps": [{"expect": {"field": {"ScenarioProbe.speed": )" + deep + "}}}]}",
       "steps[0].expect.field[\"ScenarioProbe.speed\"][0]"},
      {R"({"steps": [{"run": 1e999}]})", "steps[0].run: number 1e999 is out of range"},
  };
  for (const auto& [text, path] : cases) {
    auto r = testing::runScenarioText(text);
    EXPECT_EQ(r.status, 2) << path;
    EXPECT_NE(r.errors.find(path), std::string::npos) << r.errors.substr(0, 500);
    // Empty, so not even the line for a start scene was written.
    EXPECT_TRUE(r.trace.empty());
  }
}

}  // namespace
}  // namespace rr
