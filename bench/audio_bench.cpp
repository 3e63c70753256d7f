#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/music_sequence.h"
#include "scene/asset_ref.h"

namespace {

bool readTrack(benchmark::State& state, const char* name, rr::MusicSequence& music) {
  rr::Assets::setRoot(RR_SOURCE_ASSETS);
  std::string file, text, error;
  const std::string path = std::string("audio/music/") + name + ".json";
  if (!rr::Assets::resolve(path, file, error) || !rr::Assets::readFile(file, text)) {
    state.SkipWithError(("cannot read " + path).c_str());
    return false;
  }
  if (!rr::MusicSequence::parse(text, music, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  return true;
}

// A whole loop at once, as the tests compare it.
void BM_RenderMusicTrack(benchmark::State& state, const char* name) {
  rr::MusicSequence music;
  if (!readTrack(state, name, music)) return;
  for (auto _ : state) {
    std::vector<float> samples = music.render();
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["seconds of music"] = music.length();
}
BENCHMARK_CAPTURE(BM_RenderMusicTrack, menu, "menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderMusicTrack, arena, "arena")->Unit(benchmark::kMillisecond);

// What the output's thread does for the music while it plays: a loop read in the
// 235-frame pieces that 512 frames at 48 kHz take of a 22,050 Hz track. The time over
// the seconds of music is the share of a core it takes.
void BM_StreamMusicTrack(benchmark::State& state, const char* name) {
  rr::MusicSequence music;
  if (!readTrack(state, name, music)) return;
  auto track = rr::MusicStream::prepare(music);
  std::vector<float> piece(235);
  for (auto _ : state) {
    rr::MusicStream stream(track);
    for (size_t at = 0; at < stream.loopFrames(); at += piece.size()) {
      stream.read(at, piece.data(), std::min(piece.size(), stream.loopFrames() - at));
      benchmark::DoNotOptimize(piece.data());
    }
  }
  state.counters["seconds of music"] = music.length();
}
BENCHMARK_CAPTURE(BM_StreamMusicTrack, menu, "menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StreamMusicTrack, course, "course")->Unit(benchmark::kMillisecond);

}  // namespace
