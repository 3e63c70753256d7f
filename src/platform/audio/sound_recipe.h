#pragma once
// The game's sounds are synthesised rather than recorded: a recipe is a short list of
// voices (a tone or noise with an envelope), rendered once when the clip loads. The
// files live in assets/audio/sounds and look like this:
//
//   {"sampleRate": 22050, "gain": 0.9,
//    "voices": [
//      {"wave": "sine", "start": 0, "length": 0.12, "frequency": 880, "frequencyEnd": 440,
//       "attack": 0.004, "decay": 0.05, "gain": 0.7, "lowpass": 3000}]}
//
// wave: "sine", "square", "triangle", "saw" or "noise". start and length in seconds.
// frequency in Hz, swept exponentially to frequencyEnd when given (noise ignores both).
// attack: linear rise in seconds; decay: time constant of the exponential fall after the
// attack, 0 for none; every voice also fades out over its last 5 ms so it never clicks.
// lowpass: optional one-pole filter cutoff in Hz. Omitted members take the defaults of
// SoundVoice. Noise is seeded per voice, so a recipe always renders the same samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

struct SoundVoice {
  enum class Wave { Sine, Square, Triangle, Saw, Noise };
  Wave wave = Wave::Sine;
  double start = 0;
  double length = 0.1;
  double frequency = 440;
  double frequencyEnd = 0;  // 0: no sweep
  double attack = 0.002;
  double decay = 0;
  double gain = 1;
  double lowpass = 0;  // 0: no filter
};

struct SoundRecipe {
  int sampleRate = 22050;
  double gain = 1;
  std::vector<SoundVoice> voices;

  // Limits that keep a bad file from asking for unbounded memory.
  static constexpr double kMaxLength = 10.0;
  static constexpr size_t kMaxVoices = 64;

  // False with `error` naming the member when the text is not a valid recipe.
  static bool parse(std::string_view text, SoundRecipe& out, std::string& error);
  double length() const;
  // Mono samples at `sampleRate`, clamped to -1..1.
  std::vector<float> render() const;
};

// A recipe's samples one at a time from its start, each voice keeping its own phase,
// filter and noise: the samples of render() without the whole sound in memory.
class SoundRecipeCursor {
 public:
  explicit SoundRecipeCursor(const SoundRecipe& recipe);
  size_t length() const { return length_; }
  size_t position() const { return position_; }
  bool done() const { return position_ >= length_; }
  // The sample at position(), then moves on; 0 once done.
  float next();
  // As many next() calls, their samples unused.
  void skip(size_t samples);

 private:
  struct Voice {
    SoundVoice v;
    size_t first = 0, count = 0;
    uint32_t noise = 0;
    double a = 1, sweep = 0, steady = 0, phase = 0, filtered = 0;
  };
  double voiceSample(Voice& voice, size_t i) const;

  std::vector<Voice> voices_;
  double rate_ = 22050;
  double gain_ = 1;
  size_t length_ = 0;
  size_t position_ = 0;
};

}  // namespace rr
