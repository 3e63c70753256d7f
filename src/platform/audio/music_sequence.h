#pragma once
// Music as data: a looping track written as patterns of notes played by instruments that
// are sound recipes (sound_recipe.h). A clip of it plays from a MusicStream, rendering
// the notes as they sound.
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
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_clip.h"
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
  // The recipe one note sounds as: its instrument's voices at its pitch, cut off where its
  // release ends (the release's fade is not in it).
  SoundRecipe noteRecipe(const MusicNote& note) const;

 private:
  // One note as its instrument sounds it, release included.
  std::vector<float> renderNote(const MusicNote& note) const;
};

// A track played as it sounds. Only the notes sounding at the read position are kept,
// each rendering its instrument's voices as it goes (sound_recipe.h), so a minute's loop
// costs a few kilobytes where its samples would take megabytes; the samples are those of
// MusicSequence::render to the bit.
class MusicStream : public AudioStream {
 public:
  // How a track's notes are placed, made once and shared by every stream of the track.
  struct Track {
    struct Sound {  // one instrument at one pitch held for so many steps
      SoundRecipe recipe;
      size_t length = 0;       // samples
      size_t releaseFrom = 0;  // the first sample that may fade
      double held = 0, release = 0;
    };
    struct Note {
      size_t start = 0;  // frame of the loop
      size_t sound = 0;
      double gain = 1;
    };
    struct Sounding {
      uint32_t note = 0;
      SoundRecipeCursor cursor;
    };
    size_t frames = 0;
    double sampleRate = 22050;
    double gain = 1;
    std::vector<Sound> sounds;
    std::vector<Note> notes;          // in the order of MusicSequence::notes
    std::vector<uint32_t> byStart;    // notes that sound, by start frame
    std::vector<Sounding> atLoopStart;  // what rings on into frame 0 from the loop's end
  };
  static std::shared_ptr<const Track> prepare(const MusicSequence& music);

  explicit MusicStream(std::shared_ptr<const Track> track);
  size_t loopFrames() const { return track_->frames; }
  // Reading on from where the last read ended is cheap; anywhere else replays the notes
  // sounding there from their starts.
  void read(size_t frame, float* out, size_t count) override;

 private:
  // The notes sounding at `frame`, but for those that start on it.
  void seek(size_t frame);
  float step();

  std::shared_ptr<const Track> track_;
  // By note; a note ringing on over a whole loop sounds more than once, its latest start
  // first. Each frame adds them up in this order, the order render() always had.
  std::vector<Track::Sounding> sounding_;
  size_t position_ = 0;  // the frame step() makes next
  size_t nextStart_ = 0;  // into byStart: the first note that starts at or after position_
};


// "A4" -> 440 Hz; "C#3", "Db3", "C-1". False for anything else.
bool parsePitch(std::string_view name, double& frequency);

}  // namespace rr
