#include <benchmark/benchmark.h>

#include "core/engine.h"

namespace {

class Spinner : public rr::Component {
 protected:
  void onFrame() override { transform().rotate(rr::Quat::euler(0, 1, 0)); }
};

// One frame of a scene with N objects, each with a frame step: the loop's own cost.
void BM_FrameWithComponents(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::Engine engine;
  for (int64_t i = 0; i < state.range(0); ++i) rr::Object::create("O")->addComponent<Spinner>();
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(1000)->Arg(10000);

rr::Routine waitLoop() {
  for (;;) co_await rr::waitSeconds(0.1);
}

class RoutineOwner : public rr::Component {
 protected:
  void onFirstFrame() override { startRoutine(waitLoop()); }
};

// Suspended routines checked every frame.
void BM_FrameWithRoutines(benchmark::State& state) {
  rr::Log::setConsole(false);
  rr::Engine engine;
  for (int64_t i = 0; i < state.range(0); ++i) rr::Object::create("R")->addComponent<RoutineOwner>();
  engine.frame(0.02);
  for (auto _ : state) engine.frame(0.02);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

}  // namespace
