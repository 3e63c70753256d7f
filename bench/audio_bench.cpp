#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "audio/music_sequence.h"
#include "scene/asset_ref.h"

namespace {

// Rendering a whole track happens when its scene first plays it, under the loading screen.
void BM_RenderMusicTrack(benchmark::State& state, const char* name) {
  rr::Assets::setRoot(RR_SOURCE_ASSETS);
  std::string file, text, error;
  const std::string path = std::string("audio/music/") + name + ".json";
  if (!rr::Assets::resolve(path, file, error) || !rr::Assets::readFile(file, text)) {
    state.SkipWithError(("cannot read " + path).c_str());
    return;
  }
  rr::MusicSequence music;
  if (!rr::MusicSequence::parse(text, music, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<float> samples = music.render();
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["seconds of music"] = music.length();
}
BENCHMARK_CAPTURE(BM_RenderMusicTrack, menu, "menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusicTrack, arena, "arena")->Unit(benchmark::kMillisecond);

}  // namespace
