// The navigation mesh bake, which runs while a scene loads, and a frame of walkers. The
// bake is timed on a 40 x 40 m arena with 24 obstacles (the size of our arenas and more)
// and on each shipped arena scene; the walkers chase a point round the obstacles.
#include <benchmark/benchmark.h>

#include <string>

#include "app/headless.h"
#include "core/engine.h"
#include "core/log.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_surface.h"
#include "navigation/static_geometry.h"
#include "physics/box_collider.h"

namespace {

using namespace rr;

void arena(float side, int obstacles) {
  Object* floor = Object::create("Floor");
  floor->transform().setPosition({0, -0.5f, 0});
  floor->addComponent<BoxCollider>()->size = {side, 1, side};
  for (int i = 0; i < obstacles; ++i) {
    Object* o = Object::create("Obstacle");
    const float x = -side / 2 + 4 + static_cast<float>((i * 7) % 9) * (side - 8) / 8;
    const float z = -side / 2 + 4 + static_cast<float>((i * 5) % 8) * (side - 8) / 7;
    o->transform().setPosition({x, 0.75f, z});
    o->transform().setEulerAngles({0, static_cast<float>(i * 23), 0});
    o->addComponent<BoxCollider>()->size = {2, 1.5f, 0.6f + static_cast<float>(i % 3)};
  }
}

void BM_NavMeshBakeArena(benchmark::State& state) {
  Log::setConsole(false);
  Engine engine;
  arena(40, 24);
  const NavMeshGeometry geometry = collectStaticGeometry(*engine.scenes().activeScene(), ~0u);
  NavMeshBuildSettings settings;
  settings.agentRadius = 0.35f;
  settings.agentHeight = 1.8f;
  std::string error;
  for (auto _ : state) {
    NavMeshData::forgetBaked();  // a bake each time, not the kept mesh
    auto mesh = NavMeshData::build(geometry, settings, error);
    if (!mesh) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh);
  }
}
BENCHMARK(BM_NavMeshBakeArena)->Unit(benchmark::kMillisecond);

// The whole bake of a shipped scene as its load runs it: collecting the colliders too.
void BM_NavMeshBakeScene(benchmark::State& state, const char* scene) {
  Log::setConsole(false);
  HeadlessGame game;
  std::string error;
  if (!game.openAssets(defaultAssetsDir(), error) || !game.openData("", error) ||
      !game.engine().scenes().loadImmediately(scene) || !NavMeshSurface::active) {
    state.SkipWithError((std::string("no navigation mesh in ") + scene).c_str());
    return;
  }
  NavMeshSurface& surface = *NavMeshSurface::active;
  for (auto _ : state) {
    NavMeshData::forgetBaked();  // a bake each time, not the kept mesh
    if (!surface.bake()) state.SkipWithError("bake failed");
  }
  state.counters["polygons"] = surface.data() ? surface.data()->polygonCount() : 0;
}
BENCHMARK_CAPTURE(BM_NavMeshBakeScene, Gameplay1, "Gameplay1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NavMeshBakeScene, Gameplay2, "Gameplay2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_NavMeshBakeScene, Tutorial, "Tutorial")->Unit(benchmark::kMillisecond);

// One frame of N walkers crossing the arena and back.
void BM_NavMeshAgentsFrame(benchmark::State& state) {
  Log::setConsole(false);
  Engine engine;
  arena(40, 24);
  Object* nav = Object::create("Navigation");
  nav->setActive(false);
  nav->addComponent<NavMeshSurface>()->agentRadius = 0.35f;
  nav->setActive(true);
  std::vector<NavMeshAgent*> agents;
  for (int64_t i = 0; i < state.range(0); ++i) {
    Object* o = Object::create("Walker");
    o->transform().setPosition({-17.0f + static_cast<float>(i % 10), 0, -17.0f + static_cast<float>(i / 10)});
    agents.push_back(o->addComponent<NavMeshAgent>());
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 400 == 0)
      for (NavMeshAgent* a : agents) a->setDestination(frame % 800 == 1 ? Vec3{17, 0, 17} : Vec3{-17, 0, -17});
    engine.frame(0.02);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_NavMeshAgentsFrame)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
