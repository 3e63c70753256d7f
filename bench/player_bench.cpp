// A whole game frame of the real humanoid prefab in a small level: the player's frame
// pipeline and animation step, the animator, the pose copy of fifteen limbs, the hands
// and the physics steps. Range 1 walks with both arms raised; range 0 stands still.
#include <benchmark/benchmark.h>

#include <string>

#include "app/headless.h"
#include "core/log.h"
#include "player/player_controller.h"

namespace {

constexpr const char* kLevel = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"id": "camera", "name": "Camera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
  {"id": "player", "prefab": "prefabs/Humanoid.json", "name": "Player",
   "overrides": {"root/PlayerController": {"mainCamera": {"ref": "camera"}}}}]})";

void BM_PlayerFrame(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::HeadlessGame game;
  std::string error;
  if (!game.openAssets(RR_SOURCE_ASSETS, error) || !game.openData("", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto list = game.engine().scenes().buildList();
  list.push_back("BenchLevel");
  game.engine().scenes().setBuildList(list);
  game.scenes().addText("BenchLevel", kLevel);
  if (!game.engine().scenes().loadImmediately("BenchLevel")) {
    state.SkipWithError("the level did not load");
    return;
  }
  rr::PlayerController* player = game.engine().findFirst<rr::PlayerController>();
  if (state.range(0)) {
    player->leftbuttonpressed = player->rightbuttonpressed = player->lookuppressed = true;
    game.input().setAxis("Vertical", 1);
  }
  for (int i = 0; i < 50; ++i) game.engine().frame(0.02);  // settled
  for (auto _ : state) game.engine().frame(0.02);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
