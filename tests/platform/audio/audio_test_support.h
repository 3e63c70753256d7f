#pragma once
// An engine with the audio system wired the way the headless app wires it: a null
// output that lets frame time consume the sound, and the shipped assets folder.
#include <string>

#include "audio/audio.h"
#include "audio/audio_output.h"
#include "core/engine.h"
#include "scene/asset_ref.h"

namespace rr {

struct AudioWorld {
  // Declared before the engine, so the engine (and its sources) go first.
  Audio audio;
  NullAudioOutput output{48000, 2};
  std::string previousRoot = Assets::root();
  Engine engine;

  AudioWorld() {
    Assets::setRoot(RR_ASSETS_DIR);
    audio.setOutput(&output);
    engine.addSystem(&audio);
    audio.install();
  }
  ~AudioWorld() { Assets::setRoot(previousRoot); }

  // Frames of 20 ms until `seconds` of real time have passed.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.02) engine.frame(0.02);
  }
};

}  // namespace rr
