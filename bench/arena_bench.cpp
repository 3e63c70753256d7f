// A whole game frame of the real arena "Gameplay1": the player, the in-game screen, the
// idle ads, analytics and remote-configuration managers, and range(0) enemies chasing
// the player with their animators (the six of the pool plus copies of the first). With 0
// it is the player-only frame of the same scene. Timed once the enemies have reached the
// player and are striking.
#include <benchmark/benchmark.h>

#include <string>

#include "ads/ads_manager.h"
#include "app/headless.h"
#include "core/log.h"
#include "gameflow/ai_controller.h"
#include "gameflow/global_values.h"
#include "gameflow/level_handler.h"
#include "scene/instantiate.h"
#include "services/analytics_manager.h"
#include "services/my_remote_config_controller.h"

namespace {

using namespace rr;

void BM_ArenaFrame(benchmark::State& state) {
  Log::setConsole(false);
  HeadlessGame game;
  std::string error;
  if (!game.openAssets(RR_SOURCE_ASSETS, error) || !game.openData("", error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  GlobalValues::Tutorial(1);
  GlobalValues::ModeSelection(1);
  if (!game.engine().scenes().loadImmediately("Gameplay1")) {
    state.SkipWithError("Gameplay1 did not load");
    return;
  }
  Object* services = Object::create("Services");
  services->setActive(false);
  services->addComponent<AnalyticsManager>();
  services->addComponent<MyRemoteConfigController>();
  services->addComponent<AdsManager>()->accountName = Account::GooglePlay;
  services->setActive(true);

  LevelHandler* level = game.engine().findFirst<LevelHandler>();
  const int wanted = static_cast<int>(state.range(0));
  std::vector<Object*> enemies;
  for (const Ref<Object>& e : level->Enemies) enemies.push_back(e.get());
  while (static_cast<int>(enemies.size()) < wanted) {
    Object* copy = instantiate(*enemies.front(), enemies.front()->parent());
    copy->transform().setPosition({-8.0f + static_cast<float>(enemies.size()), 0.95f, 8});
    enemies.push_back(copy);
  }
  for (int i = 0; i < static_cast<int>(enemies.size()); ++i) {
    enemies[static_cast<size_t>(i)]->setActive(i < wanted);
    if (i < wanted) enemies[static_cast<size_t>(i)]->getComponent<AIController>()->setEnabled(true);
  }
  for (int i = 0; i < 400; ++i) game.engine().frame(0.02);  // the chase is over: they strike
  for (auto _ : state) game.engine().frame(0.02);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArenaFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
