// The game as a player meets it, headless: the start up to the first menu frame, every
// scene switch of the flow without the loading screen's designed wait (the load and the
// first frame of the new scene), and a frame of the course on each level. Each runs with
// the run-long services of the start scene (simulated ads, analytics, remote
// configuration) as the game does. The assets are the source tree's, or RR_BENCH_ASSETS.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/ads_setup.h"
#include "app/headless.h"
#include "app/services_setup.h"
#include "app/start_scene.h"
#include "core/log.h"
#include "gameflow/global_values.h"
#include "scene/asset_ref.h"
#include "store/store.h"

namespace {

using namespace rr;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string assetsDir() {
  const char* other = std::getenv("RR_BENCH_ASSETS");
  return other && *other ? other : RR_SOURCE_ASSETS;
}

struct DataDir {
  fs::path path = fs::temp_directory_path() /
                  ("rr-flow-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A game with its services, in an empty data folder (or the store in memory).
struct Game {
  HeadlessGame game;
  std::unique_ptr<ServicesSetup> services;
  std::unique_ptr<AdsSetup> ads;
  std::string error;

  bool open(const std::string& dataDir) {
    Log::setConsole(false);
    if (!game.openAssets(assetsDir(), error) || !game.openData(dataDir, error)) return false;
    ServicesOptions s;
    s.dataPath = dataDir;
    s.assetsDir = assetsDir();
    s.deterministic = true;
    services = std::make_unique<ServicesSetup>(game.engine(), s);
    AdsOptions a;
    a.assetsDir = s.assetsDir;
    a.dataPath = dataDir;
    a.deterministic = true;
    a.resultQueue = &services->queue();
    ads = std::make_unique<AdsSetup>(game.engine(), a);
    return true;
  }
  bool has(const std::string& scene) const {
    return const_cast<HeadlessGame&>(game).engine().scenes().buildIndexOf(scene) >= 0;
  }
  ~Game() {
    ads.reset();
    services.reset();
  }
};

// Process start to the first frame of an interactive menu, less the process itself: the
// assets, a new data folder and store, the services, the start scene and the menu. The
// designed splash wait (AdsManager's splashSceneSwitchTime) is not in it.
void BM_ColdStartToMenu(benchmark::State& state) {
  for (auto _ : state) {
    DataDir dir;
    const auto t0 = Clock::now();
    {
      Game g;
      if (!g.open(dir.path.string()) || !enterThroughStartScene(g.game.engine(), "Menu", g.error)) {
        state.SkipWithError(g.error.c_str());
        return;
      }
      g.game.engine().frame(0.02);
      state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
  }
}
BENCHMARK(BM_ColdStartToMenu)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// Which mode and level a scene is entered with.
void choose(const std::string& scene) {
  GlobalValues::Tutorial(scene == "Tutorial" ? 0 : 1);
  GlobalValues::ModeSelection(scene == "Game" ? 0 : 1);
  Store::active().setInt(keys::LevelNumber, 5);  // the course's last level, its largest
}

void BM_SceneSwitch(benchmark::State& state, const char* from, const char* to) {
  Game g;
  if (!g.open("")) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  for (const char* scene : {from, to})
    if (!g.has(scene)) {
      state.SkipWithError((std::string("no scene ") + scene + " in the build list").c_str());
      return;
    }
  Engine& engine = g.game.engine();
  if (!enterThroughStartScene(engine, from, g.error)) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  for (auto _ : state) {
    choose(from);
    if (!engine.scenes().loadImmediately(from)) {
      state.SkipWithError("the first scene did not load");
      return;
    }
    engine.frame(0.02);
    choose(to);
    const auto t0 = Clock::now();
    const bool loaded = engine.scenes().loadImmediately(to);
    engine.frame(0.02);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!loaded) {
      state.SkipWithError("the second scene did not load");
      return;
    }
  }
}
#define RR_SWITCH(from, to) \
  BENCHMARK_CAPTURE(BM_SceneSwitch, from##_to_##to, #from, #to)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)
RR_SWITCH(Splash, Menu);
RR_SWITCH(Menu, Tutorial);
RR_SWITCH(Tutorial, Menu);
RR_SWITCH(Menu, Gameplay1);
RR_SWITCH(Gameplay1, Gameplay1);
RR_SWITCH(Gameplay1, Menu);
RR_SWITCH(Menu, Gameplay2);
RR_SWITCH(Gameplay2, Gameplay2);
RR_SWITCH(Gameplay2, Menu);
RR_SWITCH(Menu, Game);
RR_SWITCH(Game, Game);
RR_SWITCH(Game, Menu);
#undef RR_SWITCH

// A frame of the course scene "Game" on level range(0), the player standing at its start.
void BM_CourseFrame(benchmark::State& state) {
  Game g;
  if (!g.open("")) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  std::string why;
  if (!g.has("Game") || !Assets::exists("levels/" + std::to_string(level) + ".json", why)) {
    state.SkipWithError("no course scene Game or level in these assets");
    return;
  }
  Engine& engine = g.game.engine();
  if (!enterThroughStartScene(engine, "Menu", g.error)) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  choose("Game");
  Store::active().setInt(keys::LevelNumber, level);
  if (!engine.scenes().loadImmediately("Game")) {
    state.SkipWithError("Game did not load");
    return;
  }
  for (int i = 0; i < 200; ++i) engine.frame(0.02);  // the level's pieces are moving
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CourseFrame)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
