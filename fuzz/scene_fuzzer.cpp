// Scene and prefab files through the loader: whatever the bytes, a file is built or
// refused with one message, and nothing of it stays behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "scene/asset_ref.h"
#include "scene/prefab.h"
#include "scene/scene_builder.h"
#include "scene/scene_file_source.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rr::Log::setConsole(false);
  // A file may name prefabs and other assets: there are none to read.
  rr::Assets::setRoot("/nonexistent/fuzz-assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    rr::Engine engine;
    rr::Scene scene("Fuzz", -1);
    engine.beginBuild();
    try {
      rr::SceneFileSource::buildText(engine, scene, text, "scenes/Fuzz.json");
    } catch (const std::exception&) {
    }
    engine.abortBuild();
  }
  std::string error;
  if (auto prefab = rr::Prefab::fromText(text, "prefabs/Fuzz.json", error)) {
    rr::Engine engine;
    engine.beginBuild();
    rr::SceneBuilder builder(engine, nullptr);
    try {
      builder.buildPrefab(*prefab);
    } catch (const std::exception&) {
    }
    engine.abortBuild();
  }
  return 0;
}
