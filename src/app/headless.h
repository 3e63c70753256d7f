#pragma once
// A game without a window: engine, store in the data folder, assets, scene files, scripted
// input. The scenario runner drives it; the frame time is fixed by the caller, so a run
// is a pure function of its inputs.
#include <fstream>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "animation/animation_system.h"
#include "app/ads_setup.h"
#include "app/command_line.h"
#include "app/services_setup.h"
#include "audio/audio.h"
#include "audio/wav_file.h"
#include "core/engine.h"
#include "input/input.h"
#include "haptics/recording_haptics.h"
#include "input/scripted_input.h"
#include "physics/physics_world.h"
#include "scene/project.h"
#include "scene/scene_file_source.h"
#include "store/store.h"

namespace rr {

// The store's file inside the data folder.
inline constexpr const char* kStoreFileName = "store.sqlite";

class HeadlessGame {
 public:
  HeadlessGame();
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Points the assets at `assetsDir` and loads its project file (build list, layers, tags).
  // Both are process-wide: the game puts back what it replaced when it goes.
  bool openAssets(const std::string& assetsDir, std::string& error);
  // Opens the store in `dataDir` (made when missing) and installs it; an empty `dataDir`
  // keeps the store in memory. False with `error` when the folder is unusable.
  bool openData(const std::string& dataDir, std::string& error);

  Engine& engine() { return *engine_; }
  ScriptedInput& input() { return scripted_; }
  Input& inputSystem() { return input_; }
  SceneFileSource& scenes() { return source_; }
  Store& store() { return *store_; }
  PhysicsWorld& physics() { return *physics_; }
  Audio& audio() { return audio_; }
  // From now on what the mixer outputs also goes to `file` (16-bit WAV in the output's
  // format); false with `error` when it cannot be written.
  bool recordAudio(const std::string& file, std::string& error);
  // Writes what is left and completes the file; true when nothing is being recorded.
  bool finishAudio(std::string& error);
  // Headless runs keep the haptic presets they were asked for; the desktop swaps in its own.
  RecordingHaptics& haptics() { return haptics_; }

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<AnimationSystem> animation_;
  Audio audio_;
  NullAudioOutput silence_;
  std::unique_ptr<WavWriter> wav_;
  RecordingHaptics haptics_;
  SceneFileSource source_;
  Input input_;
  ScriptedInput scripted_;
  RecordingLauncher launcher_;
  std::optional<std::string> previousAssetsRoot_;
  std::optional<Project> previousProject_;
};

// What a headless run has beside the game: the services and the simulated ad networks, both
// moving with the engine, and `.velocity` of scenarios reading and writing an object's own
// rigid body. Declare it after the game, so the services go before the engine does.
class HeadlessServices {
 public:
  HeadlessServices(Engine& engine, const std::string& dataDir, const std::string& assetsDir,
                   const std::string& remoteConfig);
  HeadlessServices(const HeadlessServices&) = delete;
  HeadlessServices& operator=(const HeadlessServices&) = delete;

 private:
  static ServicesOptions servicesOptions(const std::string& dataDir, const std::string& assetsDir,
                                         const std::string& remoteConfig);
  AdsOptions adsOptions(const std::string& dataDir, const std::string& assetsDir);

  ServicesSetup services_;
  AdsSetup ads_;
};

// Opens `--trace OUT` for writing, emptied; false (with the message in `errors`) when it
// cannot be written. Nothing is opened without --trace.
bool openTraceFile(const CommandLine& cl, std::ofstream& file, std::ostream& errors);

// The assets folder a run uses when none is given: the source tree's.
std::string defaultAssetsDir();

// --headless --scenario FILE [--trace OUT] [--data-dir DIR] [--seed N] [--assets DIR].
// Exit status 0 when every expect held, 1 when one failed, 2 when the file is not a valid
// scenario (nothing is run). Messages go to `errors`; the trace to `--trace` or `out`.
int runHeadless(const CommandLine& cl, std::ostream& out, std::ostream& errors);
int runHeadless(const CommandLine& cl);

}  // namespace rr
