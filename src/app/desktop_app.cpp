/*
 * Runs the game in a window, from opening the assets to saving a recording at the end.
 * runDesktop() builds the game first, then connects the window, sound, rumble, services and ads to
 * it; locals are destroyed in reverse, so the order of the declarations matters. Its loop pumps
 * the window's events, steps the engine and presents the picture until the window closes or the
 * requested frames are done. The helpers open the first scene, write the PNG, list where bodies
 * ended and read synthetic keys.
 */
#include "app/desktop_app.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "app/headless.h"
#include "app/ads_setup.h"
#include "app/input_recorder.h"
#include "app/services_setup.h"
#include "app/start_scene.h"
#include "core/log.h"
#include "desktop/sdl_audio_output.h"
#include "haptics/desktop_haptics.h"
#include "desktop/desktop_shell.h"
#include "desktop/frame_pacer.h"
#include "net/png_codec.h"
#include "physics/rigid_body.h"
#include "render/display.h"

namespace rr {

namespace {

// The loop and the recorder share this step; if they differed, a replay would not follow the
// frames that were played.
constexpr double kRecordFrame = 0.02;

// The scene to open: the start scene, or the first of the build list that has a file.
bool openFirstScene(Engine& engine, std::string& opened) {
  for (const std::string& name : engine.scenes().buildList())
    if (engine.scenes().loadImmediately(name)) {
      opened = name;
      return true;
    }
  return false;
}

bool savePng(const RgbaImage& image, const std::string& file, std::string& error) {
  std::vector<uint8_t> png;
  // Encoded in memory first, so a failure here does not touch a file that already exists.
  if (!PngCodec::encode(image, png, error)) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Covers a file that did not open as well as a failed write, as both leave the stream in a
  // failed state.
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

// Where every dynamic body ended: what a replay of a recording must reproduce.
InputRecorder::EndState endState(Engine& engine) {
  InputRecorder::EndState out;
  for (Component* c : engine.liveComponents())
    if (auto* body = dynamic_cast<RigidBody*>(c); body && !body->isKinematic) {
      Vec3 p = body->object().transform().position();
      out.emplace_back(body->object().path() + ".position", nlohmann::json::array({p.x, p.y, p.z}));
    }
  return out;
}

// "--synthetic-input 5:W+,80:W-": key presses (+) and releases (-) pushed into SDL's
// event queue at those frames, so tests can play a windowed session without a person.
struct SyntheticKey {
  int frame;
  std::string key;
  bool down;
};
// In "5:W+" the colon is at 1 and the size is 4, so the key is the one character at 2, "W". An
// item without a colon, a key or a sign is dropped without a message.
std::vector<SyntheticKey> parseSynthetic(const std::string& spec) {
  std::vector<SyntheticKey> out;
  size_t at = 0;
  while (at < spec.size()) {
    size_t comma = spec.find(',', at);
    std::string item = spec.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // Moved on before the item is examined; otherwise the `continue` lines below would repeat the
    // same item for ever.
    at = comma == std::string::npos ? spec.size() : comma + 1;
    size_t colon = item.find(':');
    if (colon == std::string::npos || item.size() < colon + 3) continue;
    char sign = item.back();
    if (sign != '+' && sign != '-') continue;
    out.push_back({std::atoi(item.substr(0, colon).c_str()), item.substr(colon + 1, item.size() - colon - 2), sign == '+'});
  }
  return out;
}

}  // namespace

// Returns 0 after a normal end, 2 when the set-up is refused, kNoDisplay when the window does not
// open, and 1 when the screenshot or the recording cannot be saved.
int runDesktop(const CommandLine& cl) {
  // Declared first and so destroyed last: objects below hold references to this game or its
  // engine.
  HeadlessGame game;
  std::string error;
  std::string assets = cl.assetsDir.empty() ? defaultAssetsDir() : cl.assetsDir;
  if (!game.openAssets(assets, error) ||
      !game.openData(cl.dataDir.empty() ? Application::defaultDataPath() : cl.dataDir, error)) {
    std::cerr << "ragdoll-rumble: " << error << "\n";
    return 2;
  }
  Engine& engine = game.engine();
  // Refused before any window opens: a typo must not cost a start-up.
  if (!cl.start.empty() && engine.scenes().buildIndexOf(cl.start) < 0) {
    std::string names;
    for (const std::string& n : engine.scenes().buildList()) names += (names.empty() ? "" : ", ") + n;
    std::cerr << "ragdoll-rumble: --start: \"" << cl.start << "\" is not a scene of the build list (" << names
              << ")\n";
    return 2;
  }
  // The recorder below is given the same default of 1; the two must stay equal, or a recording
  // would name the wrong seed.
  engine.random().reseed(cl.seed.value_or(1));
  // Static because the engine is handed a pointer, and the game outlives the locals declared after
  // it.
  static DesktopLauncher launcher;
  engine.application().setLauncher(&launcher);

  DesktopShell shell;
  if (!shell.open("Ragdoll Rumble", 1280, 720, error)) {
    std::cerr << "ragdoll-rumble: " << error << "\n";
    return kNoDisplay;
  }
  // Sound through the sound card when there is one; the silent output stays otherwise.
  SdlAudioOutput speakers;
  if (std::string audioError; speakers.open(game.audio(), audioError))
    game.audio().setOutput(&speakers);
  else
    Log::warning(audioError);
  if (!cl.audioOut.empty() && !game.recordAudio(cl.audioOut, error)) {
    std::cerr << "ragdoll-rumble: " << error << "\n";
    return 2;
  }
  DesktopHaptics haptics;
  haptics.setRumbleHook([&shell](HapticPreset, const Rumble& r) {
    // One strength is passed on, the larger of the two: 0.3 low and 0.7 high give 0.7.
    return shell.rumble(std::max(r.lowFrequency, r.highFrequency), r.milliseconds);
  });
  Haptics::install(&haptics);
  Display::install(&shell.display());
  // Whichever way the run ends, nothing keeps pointing at these.
  struct Release {
    HeadlessGame& game;
    DesktopHaptics& haptics;
    ~Release() {
      std::string error;
      // The recording is finished before the output is taken away. `release` is declared after
      // shell, speakers and haptics, so this runs while they still exist, also on the early
      // returns below.
      if (!game.finishAudio(error)) std::cerr << "ragdoll-rumble: " << error << "\n";
      game.audio().setOutput(nullptr);
      Haptics::uninstall(&haptics);
      Display::install(nullptr);
    }
  } release{game, haptics};

  ServicesOptions services;
  services.dataPath = engine.application().dataPath();
  services.assetsDir = assets;
  services.remoteConfig = cl.remoteConfig;
  ServicesSetup servicesSetup(engine, services);
  AdsOptions adsOptions;
  adsOptions.assetsDir = assets;
  adsOptions.dataPath = engine.application().dataPath();
  // Points into servicesSetup, which therefore has to be declared before adsSetup and outlive it.
  adsOptions.resultQueue = &servicesSetup.queue();
  AdsSetup adsSetup(engine, adsOptions);
  shell.setAds(
      [&adsSetup] {
        AdScreen screen;
        screen.width = adsSetup.screenWidth();
        screen.height = adsSetup.screenHeight();
        screen.views = adsSetup.views();
        screen.overlays = adsSetup.overlays();
        return screen;
      },
      [&adsSetup](const std::string& network) { adsSetup.close(network); });

  std::string scene = cl.start;
  if (!scene.empty()) {
    if (!enterThroughStartScene(engine, scene, error)) {
      std::cerr << "ragdoll-rumble: --start " << scene << ": " << error << "\n";
      return 2;
    }
  } else if (!openFirstScene(engine, scene)) {
    std::cerr << "ragdoll-rumble: no scene of the build list could be loaded\n";
    return 2;
  }

  std::unique_ptr<InputRecorder> recorder;
  if (!cl.record.empty()) {
    // The recorder is given the shell's input and is added as a source in its place, not beside
    // it.
    recorder = std::make_unique<InputRecorder>(shell.input(), scene, cl.seed.value_or(1), kRecordFrame, game.store(),
                                               !cl.start.empty());
    game.inputSystem().addSource(*recorder);
    shell.onClick([&](const std::string& path) { recorder->clicked(path); });
  } else {
    game.inputSystem().addSource(shell.input());
  }

  std::vector<SyntheticKey> synthetic = parseSynthetic(cl.syntheticInput);
  int frames = 0;
  // Recordings and screenshots run at a fixed frame time; they and runs of a set number
  // of frames go as fast as they can. Play is paced when the display cannot pace it.
  const bool fixedFrames = recorder || !cl.screenshot.empty();
  const bool paced = !fixedFrames && cl.frames <= 0;
  FramePacer pacer(shell.refreshRate());
  bool pacingTold = false;
  auto last = std::chrono::steady_clock::now();
  for (;;) {
    for (const SyntheticKey& k : synthetic)
      if (k.frame == frames) shell.pushKey(k.key, k.down);
    if (!shell.pump(engine)) break;
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (fixedFrames) dt = kRecordFrame;  // reproducible runs
    auto before = std::chrono::steady_clock::now();
    engine.frame(dt);
    double engineMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
    bool enough = cl.frames > 0 && ++frames >= cl.frames;
    bool shoot = enough && !cl.screenshot.empty();
    // Has to come before present(), so that the frame is still there for capture() below.
    if (shoot) shell.keepNextFrame();
    shell.present(engine);
    shell.setStats(dt * 1000, engineMs);
    if (enough && !shoot) break;
    if (paced && shell.framesNeedPacing()) {
      if (!pacingTold) {
        pacingTold = true;
        // Dividing one duration by another gives a plain number, here the frames in a second.
        const auto hz = std::chrono::seconds(1) / pacer.period();
        Log::info("The display does not pace frames: the game does, at " + std::to_string(hz) + " a second");
      }
      std::this_thread::sleep_for(pacer.wait(FramePacer::Clock::now()));
    }
    if (shoot) {
      RgbaImage image;
      if (!shell.capture(image) || !savePng(image, cl.screenshot, error)) {
        std::cerr << "ragdoll-rumble: screenshot failed: " << error << "\n";
        return 1;
      }
      // Leaves the loop without returning, so a recording made in the same run is still saved
      // below.
      break;
    }
  }
  // Nothing is drawn or heard from here on, and the process ends once the game below has
  // shut down and saved.
  shell.leaveToProcessExit();
  speakers.leaveToProcessExit();
  // Reached when the window is closed as well as after the last requested frame. No engine frame
  // runs after this, so the positions are final.
  if (recorder && !recorder->save(cl.record, endState(engine), error)) {
    std::cerr << "ragdoll-rumble: " << error << "\n";
    return 1;
  }
  return 0;
}

}  // namespace rr
