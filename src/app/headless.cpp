/*
 * Sets up a complete game without a window, runs one scenario in it and turns the outcome into an
 * exit status. HeadlessGame owns the engine and the systems registered with it, installs the
 * process-wide ones and undoes that when it goes. runHeadless goes from the cheapest check to the
 * first lasting effect: scenario, assets, start scene, output files, and only then the data
 * folder, the services and the run. HeadlessServices adds the services and ads on top, and must be
 * gone before the engine it refers to.
 */
#include "app/headless.h"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "app/scenario_hooks.h"
#include "physics/rigid_body.h"
#include "scene/asset_ref.h"
#include "scene/project.h"

namespace rr {

namespace fs = std::filesystem;

// The engine comes first because the physics and animation take a reference to it. The audio,
// input, scene source and launcher are members handed over by address, so the destructor has to
// take the engine down while they still exist.
HeadlessGame::HeadlessGame() : engine_(std::make_unique<Engine>()) {
  physics_ = std::make_unique<PhysicsWorld>(*engine_);
  animation_ = std::make_unique<AnimationSystem>(*engine_);
  audio_.setOutput(&silence_);
  audio_.install();
  engine_->addSystem(&audio_);
  Haptics::install(&haptics_);
  engine_->scenes().setSource(&source_);
  engine_->application().setLauncher(&launcher_);
  input_.addSource(scripted_);
  input_.install();
  engine_->addSystem(&input_);
}

// Undoes the constructor in an order that matters: the recording ends while the mixer still
// stands, and the input leaves the engine before being uninstalled. A failure to complete the WAV
// file is dropped here; call finishAudio beforehand to learn of it.
HeadlessGame::~HeadlessGame() {
  std::string ignored;
  finishAudio(ignored);
  engine_->removeSystem(&input_);
  input_.uninstall();
  // The world lets go of every body first (its components then find none); components
  // may still write the store or play sounds while the engine destroys them.
  physics_.reset();
  animation_.reset();
  engine_->removeSystem(&audio_);
  // Explicit because engine_ is declared first and would otherwise be destroyed last, after the
  // audio, scene source and launcher it was given pointers to.
  engine_.reset();
  audio_.uninstall();
  Haptics::uninstall(&haptics_);
  // Only after the engine is gone, since components may write the store until then; a game that
  // never opened one leaves the active store alone.
  if (store_) Store::setActive(nullptr);
  if (previousProject_) Project::setCurrent(std::move(*previousProject_));
  if (previousAssetsRoot_) {
    Assets::setRoot(std::move(*previousAssetsRoot_));
    Assets::clearCache();
  }
}

// Switches root, cache and project together, then passes the build list to the scenes and the
// layer collisions to the physics. A failed project load returns with the new root already set;
// the destructor still restores the old one.
bool HeadlessGame::openAssets(const std::string& assetsDir, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(assetsDir, ec)) {
    error = "no assets folder at " + assetsDir;
    return false;
  }
  // Saved on the first call only, so opening a second folder does not replace the saved values
  // with this game's own.
  if (!previousAssetsRoot_) {
    previousAssetsRoot_ = Assets::root();
    previousProject_ = Project::current();
  }
  Assets::setRoot(assetsDir);
  // Assets cached under the previous root must not answer for paths under the new one.
  Assets::clearCache();
  if (!Project::loadFromAssets(error)) return false;
  engine_->scenes().setBuildList(Project::current().buildList());
  physics_->useLayerCollisions(Project::current());
  return true;
}

bool HeadlessGame::openData(const std::string& dataDir, std::string& error) {
  std::error_code ec;
  if (dataDir.empty()) {
    store_ = makeMemoryStore();
  } else {
    // The result is not looked at: whether the folder is there afterwards is what decides.
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
      error = "cannot use the data folder " + dataDir + (ec ? ": " + ec.message() : "");
      return false;
    }
    engine_->application().setDataPath(dataDir);
    store_ = openSqliteStore((fs::path(dataDir) / kStoreFileName).string());
  }
  Store::setActive(store_.get());
  return true;
}

// Ends a recording still in progress, ignoring how that went. The mixer gets the writer only once
// its file is open, so a failure leaves nothing recording.
bool HeadlessGame::recordAudio(const std::string& file, std::string& error) {
  finishAudio(error);
  auto wav = std::make_unique<WavWriter>();
  if (!wav->open(file, audio_.channelCount(), audio_.sampleRate(), error)) return false;
  wav_ = std::move(wav);
  audio_.startRecording(wav_.get());
  return true;
}

bool HeadlessGame::finishAudio(std::string& error) {
  if (!wav_) return true;
  // The mixer lets go of the writer before it is closed and destroyed. The writer is dropped even
  // when closing fails, so a second call finds nothing to do and returns true.
  audio_.stopRecording();
  bool ok = wav_->close(error);
  wav_.reset();
  return ok;
}

std::string defaultAssetsDir() { return RR_SOURCE_ASSETS; }

namespace {

// The start scene must be one the run can load; found before anything runs.
bool checkStart(const Scenario& s, const SceneManager& scenes, std::string& error) {
  // A negative index becomes a huge size_t and fails the same comparison as one past the end; with
  // 5 scenes, 0 to 4 pass.
  const auto& list = scenes.buildList();
  if (auto* index = std::get_if<int>(&s.start)) {
    if (static_cast<size_t>(*index) < list.size()) return true;
    error = "start: no scene has build index " + std::to_string(*index) + " (the build list has " +
            std::to_string(list.size()) + " scenes)";
    return false;
  }
  // A name has to be in the build list and also have its scene file.
  const std::string& name = std::get<std::string>(s.start);
  if (scenes.buildIndexOf(name) < 0) {
    error = "start: " + nlohmann::json(name).dump() + " is not in the build list";
    return false;
  }
  std::string why;
  if (!Assets::exists(SceneFileSource::assetPath(name), why)) {
    error = "start: " + why;
    return false;
  }
  return true;
}

// With viaStartScene the start scene's file must be there too.
bool checkViaStartScene(const Scenario& s, const SceneManager& scenes, std::string& error) {
  // Relies on checkStart having passed: that proves the build list is not empty, which front()
  // needs.
  if (!s.viaStartScene) return true;
  std::string why;
  if (!Assets::exists(SceneFileSource::assetPath(scenes.buildList().front()), why)) {
    error = "viaStartScene: " + why;
    return false;
  }
  return true;
}

// After the run the trace is complete; what the game still reports while it shuts down
// (a value the store could not save) goes to the error stream, not into silence.
class ShutdownProblems : public LogSink {
 public:
  explicit ShutdownProblems(std::ostream& errors) : errors_(errors) {}
  ~ShutdownProblems() override { stop(); }
  // on_ records that the sink is registered, so stop() can be called again, as the destructor
  // does, and removes it only once.
  void start() {
    Log::addSink(this);
    on_ = true;
  }
  void stop() {
    if (on_) Log::removeSink(this);
    on_ = false;
  }
  void write(const LogLine& line) override {
    if (line.level != LogLevel::Info) errors_ << "[" << logLevelName(line.level) << "] " << line.text << "\n";
  }

 private:
  std::ostream& errors_;
  bool on_ = false;
};

}  // namespace

bool openTraceFile(const CommandLine& cl, std::ofstream& file, std::ostream& errors) {
  if (cl.trace.empty()) return true;
  file.open(cl.trace, std::ios::binary | std::ios::trunc);
  if (file) return true;
  errors << "cannot write the trace to " << cl.trace << "\n";
  return false;
}

int runHeadless(const CommandLine& cl, std::ostream& out, std::ostream& errors) {
  Scenario scenario;
  try {
    scenario = Scenario::load(cl.scenario);
  } catch (const ScenarioError& e) {
    errors << cl.scenario << ": " << e.message() << "\n";
    return 2;
  }
  // The command line's seed wins over the one in the file.
  if (cl.seed) scenario.seed = *cl.seed;
  // Two answers to one question: refused rather than one silently winning.
  if (!cl.remoteConfig.empty() && scenario.remoteConfig) {
    errors << cl.scenario << ": remoteConfig: the scenario serves its own remote configuration; "
           << "leave out --remote-config or the member\n";
    return 2;
  }

  QuietConsole quiet;
  // Declared before the game and so destroyed after it: once started at the end, it still listens
  // while the game shuts down.
  ShutdownProblems shutdown(errors);
  HeadlessGame game;
  std::string error;
  if (!game.openAssets(cl.assetsDir.empty() ? defaultAssetsDir() : cl.assetsDir, error)) {
    errors << error << "\n";
    return 2;
  }
  // Needs the assets open, since it reads the build list and looks for scene files. A scenario
  // refused here leaves an existing trace file untouched, because that is emptied only below.
  if (!checkStart(scenario, game.engine().scenes(), error) ||
      !checkViaStartScene(scenario, game.engine().scenes(), error)) {
    errors << cl.scenario << ": " << error << "\n";
    return 2;
  }
  std::ofstream file;
  if (!openTraceFile(cl, file, errors)) return 2;
  if (!cl.audioOut.empty() && !game.recordAudio(cl.audioOut, error)) {
    errors << error << "\n";
    return 2;
  }
  std::ostream& trace = cl.trace.empty() ? out : file;
  // Listening before the data folder and the services open: what they report (a file
  // moved aside) is in the trace like every later line.
  ScenarioRunner runner(scenario, game.engine(), game.input(), trace, errors);
  runner.listen();
  // Only a runnable scenario touches the data folder.
  std::string dataDir = cl.dataDir.empty() ? Application::defaultDataPath() : cl.dataDir;
  if (!game.openData(dataDir, error)) {
    errors << error << "\n";
    return 2;
  }
  HeadlessServices outside(game.engine(), dataDir, cl.assetsDir.empty() ? defaultAssetsDir() : cl.assetsDir,
                           cl.remoteConfig);

  int status = runner.run();
  if (!game.finishAudio(error)) {
    errors << error << "\n";
    // A run that already failed keeps its own status; a recording that could not be completed
    // turns only a 0 into 1.
    status = status ? status : 1;
  }
  shutdown.start();
  // Flushed before the test, so that a write failing only when the buffer empties is noticed too.
  // This failure returns 1 whatever the run's status was.
  trace.flush();
  if (!trace) {
    errors << "writing the trace failed\n";
    return 1;
  }
  return status;
}

int runHeadless(const CommandLine& cl) { return runHeadless(cl, std::cout, std::cerr); }


ServicesOptions HeadlessServices::servicesOptions(const std::string& dataDir, const std::string& assetsDir,
                                                  const std::string& remoteConfig) {
  ServicesOptions o;
  o.dataPath = dataDir;
  o.assetsDir = assetsDir;
  o.remoteConfig = remoteConfig;
  o.deterministic = true;
  return o;
}

// Not static, unlike servicesOptions, because it hands the ads the queue of services_. That works
// in the initializer list because services_ is declared, and so built, before ads_.
AdsOptions HeadlessServices::adsOptions(const std::string& dataDir, const std::string& assetsDir) {
  AdsOptions o;
  o.assetsDir = assetsDir;
  o.dataPath = dataDir;
  o.deterministic = true;
  o.resultQueue = &services_.queue();
  return o;
}

HeadlessServices::HeadlessServices(Engine& engine, const std::string& dataDir, const std::string& assetsDir,
                                   const std::string& remoteConfig)
    : services_(engine, servicesOptions(dataDir, assetsDir, remoteConfig)), ads_(engine, adsOptions(dataDir, assetsDir)) {
  // Gives scenarios access to velocities through plain functions. An object without a RigidBody
  // reads as no value, and writing to it returns false instead of adding a body.
  ScenarioHooks::setVelocityAccess(
      [](Object& o) -> std::optional<Vec3> {
        if (auto* body = o.getComponent<RigidBody>()) return body->velocity();
        return std::nullopt;
      },
      [](Object& o, Vec3 v) {
        auto* body = o.getComponent<RigidBody>();
        if (body) body->setVelocity(v);
        return body != nullptr;
      });
}

}  // namespace rr
