#pragma once
// Music as data: a looping track written as patterns of notes played by instruments that
// are sound recipes (sound_recipe.h). Rendered once when the clip loads, like a recipe.
// The files live in assets/audio/music and look like this:
//
//   {"tempo": 112, "stepsPerBeat": 4, "sampleRate": 22050, "gain": 0.8,
//    "instruments": {
//      "bass": {"root": "A2", "release": 0.05, "gain": 0.7,
//               "voices": [{"wave": "triangle", "length": 2, "frequency": 110, "decay": 0.4}]},
//      "kick": {"recipe": "audio/sounds/impact_1.json"}},
//    "patterns": {
//      "groove": {"steps": 16, "lines": [
//        {"instrument": "kick", "notes": "x . . . | x . . . | x . . . | x . . ."},
//        {"instrument": "bass", "gain": 0.8, "notes": "A2 - - . | . . C3 - | E3 - - . | . . . ."}]}},
//    "sequence": ["groove", ["groove", "melody"]]}
//
// tempo in beats per minute; a step is 1/stepsPerBeat of a beat. An instrument is a recipe
// (inline "voices" or an asset path under "recipe") that sounds as written at its "root"
// pitch (default A4); a note at another pitch scales every voice's frequencies. A note
// lasts its steps plus the instrument's release (a linear fade), never longer than the
// recipe itself. In "notes" each step is one token: a pitch ("C4", "F#3", "Bb2") or "x"
// (the root) starts a note, "-" holds the one before, "." is a rest; "|" only reads well.
// Each entry of "sequence" is a section: a pattern name, or several played together
// (the shorter ones repeat to fill the longest). The track loops: what still sounds at
// its end wraps round onto its beginning, so the loop point is as smooth as any other.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_recipe.h"

namespace rr {

struct MusicNote {
  int instrument = 0;
  int step = 0;       // from the start of the track
  int steps = 1;      // how long it is held
  double frequency = 0;
  double gain = 1;
};

struct MusicInstrument {
  std::string name;
  std::vector<SoundVoice> voices;
  double root = 440;
  double release = 0.05;
  double gain = 1;
};

struct MusicSequence {
  double tempo = 120;
  int stepsPerBeat = 4;
  int sampleRate = 22050;
  double gain = 1;
  int totalSteps = 0;
  std::vector<MusicInstrument> instruments;
  std::vector<MusicNote> notes;

  // Limits that keep a bad file from asking for unbounded memory or time.
  static constexpr double kMaxLength = 180.0;
  static constexpr size_t kMaxNotes = 20000;

  // Reads a recipe named by an instrument's "recipe"; false with `error` set.
  using RecipeReader = std::function<bool(const std::string& path, SoundRecipe& out, std::string& error)>;
  // The default reader finds the recipe under the assets folder.
  static bool readAssetRecipe(const std::string& path, SoundRecipe& out, std::string& error);

  // True when `text` is a JSON object with a "sequence" member: a track, not a recipe.
  static bool looksLikeMusic(std::string_view text);
  // False with `error` naming the member when the text is not a valid track.
  static bool parse(std::string_view text, MusicSequence& out, std::string& error,
                    const RecipeReader& readRecipe = readAssetRecipe);

  double stepSeconds() const { return 60.0 / (tempo * stepsPerBeat); }
  double length() const { return totalSteps * stepSeconds(); }
  // Sample frames of one loop.
  size_t loopFrames() const;
  // Mono samples of one loop at `sampleRate`, clamped to -1..1. The distinct notes render
  // on up to `threads` threads (0: one per core it may use); the samples are the same for any count.
  std::vector<float> render(unsigned threads = 0) const;

 private:
  // One note as its instrument sounds it, release included.
  std::vector<float> renderNote(const MusicNote& note) const;
};

// "A4" -> 440 Hz; "C#3", "Db3", "C-1". False for anything else.
bool parsePitch(std::string_view name, double& frequency);

}  // namespace rr
