#pragma once
// An engine with the audio system wired the way the headless app wires it: a null
// output that lets frame time consume the sound, and the shipped assets folder.
#include <map>
#include <string>

#include "audio/audio.h"
#include "audio/audio_output.h"
#include "core/engine.h"
#include "scene/asset_ref.h"
#include "scene/scene_file_source.h"

namespace rr {

// Scenes from texts held by the test, built by the real scene loader.
class TextScenes : public SceneSource {
 public:
  std::map<std::string, std::string> texts;
  void build(Engine& engine, Scene& scene) override {
    SceneFileSource::buildText(engine, scene, texts.at(scene.name()), "scenes/" + scene.name() + ".json");
  }
};

struct AudioWorld {
  // Declared before the engine, so the engine (and its sources) go first.
  Audio audio;
  NullAudioOutput output{48000, 2};
  std::string previousRoot = Assets::root();
  TextScenes scenes;
  Engine engine;

  AudioWorld() {
    engine.scenes().setSource(&scenes);
    Assets::setRoot(RR_ASSETS_DIR);
    audio.setOutput(&output);
    engine.addSystem(&audio);
    audio.install();
  }
  ~AudioWorld() { Assets::setRoot(previousRoot); }

  // Loads a scene from `text` at the end of a frame, then runs the frame in which its
  // components see their first frame.
  void load(const std::string& name, const std::string& text) {
    scenes.texts[name] = text;
    engine.scenes().loadScene(name);
    engine.frame(0.02);
    engine.frame(0.02);
  }

  // Frames of 20 ms until `seconds` of real time have passed.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.frame(0.02);
  }
};

}  // namespace rr
