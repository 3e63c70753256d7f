/*
 * Times single integer writes and reads on an SQLite store, each benchmark opening its own in a
 * fresh temporary folder that is removed at the end.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/store/store.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir {
  fs::path path = fs::temp_directory_path() /
                  ("rr-store-bench-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  BenchDir() { fs::create_directories(path); }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// One durable write: the call returns after the value is synced to disk.
void BM_SqliteSetInt(benchmark::State& state) {
  // Declared before the store, so the store is destroyed first and the folder removed after it.
  BenchDir dir;
  auto store = rr::openSqliteStore((dir.path / "store.db").string());
  int32_t value = 0;
  for (auto _ : state) store->setInt("CurrentLevel", ++value);
}
// Waiting for the disk uses no CPU time, so wall time is measured.
BENCHMARK(BM_SqliteSetInt)->UseRealTime();

void BM_SqliteGetInt(benchmark::State& state) {
  BenchDir dir;
  auto store = rr::openSqliteStore((dir.path / "store.db").string());
  for (int i = 0; i < 64; ++i) store->setInt("LevelUnlock" + std::to_string(i), 1);
  const std::string key = "LevelUnlock12";
  for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_SqliteGetInt);

}  // namespace
