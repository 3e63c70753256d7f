// Files of N objects or N steps: reading, building and dropping them must grow linearly
// with N (the BigO line of each benchmark), however large a file someone hands us.
#include <benchmark/benchmark.h>

#include "app/scenario.h"
#include "core/engine.h"
#include "core/scene.h"
#include "scene/scene_file_source.h"

namespace {

std::string sceneText(int64_t objects, bool nested) {
  std::string s = nested ? R"({"objects": [{"children": [)" : R"({"objects": [)";
  for (int64_t i = 0; i < objects; ++i) s += i ? R"(, {"name": "O"})" : R"({"name": "O"})";
  return s + (nested ? "]}]}" : "]}");
}

// What --validate does with a scene: build it all, then throw it away unwoken.
void BM_SceneBuiltAndDropped(benchmark::State& state) {
  rr::Log::setConsole(false);
  const std::string text = sceneText(state.range(0), state.range(1) != 0);
  for (auto _ : state) {
    rr::Engine engine;
    rr::Scene scene("Big", -1);
    engine.beginBuild();
    rr::SceneFileSource::buildText(engine, scene, text, "scenes/Big.json");
    engine.abortBuild();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneBuiltAndDropped)
    ->ArgsProduct({{25'000, 50'000, 100'000, 200'000}, {0, 1}})
    ->ArgNames({"objects", "nested"})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A scene loaded, woken and replaced by the next load: the unload of a whole scene.
void BM_SceneLoadedAndReplaced(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::Engine engine;
  rr::SceneFileSource source;
  source.addText("Big", sceneText(state.range(0), false));
  source.addText("Empty", R"({"objects": []})");
  engine.scenes().setSource(&source);
  engine.scenes().setBuildList({"Big", "Empty"});
  for (auto _ : state) {
    engine.scenes().loadImmediately("Big");
    engine.scenes().loadImmediately("Empty");
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneLoadedAndReplaced)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ScenarioParsed(benchmark::State& state) {
  std::string text = R"({"steps": [)";
  for (int64_t i = 0; i < state.range(0); ++i) text += i ? R"(, {"frames": 1})" : R"({"frames": 1})";
  text += "]}";
  for (auto _ : state) benchmark::DoNotOptimize(rr::Scenario::parse(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScenarioParsed)
    ->RangeMultiplier(2)
    ->Range(125'000, 1'000'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
