/*
 * Turns JSON text into a checked list of voices and the voices into mono samples.
 * SoundRecipe::parse() reads members through Reader, and a SoundRecipeCursor then converts seconds
 * and hertz into sample ranges and per-sample factors. Its next() mixes the voices active at the
 * current position, applies the recipe's gain and clamps; render() is a cursor run from start to
 * end. Phase, filter and noise state carry over from one sample to the next, so a later position
 * is reached only by producing the samples before it.
 */
#include "audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "net/json_reader.h"

namespace rr {

namespace {

using json = nlohmann::json;
constexpr double kTau = 6.283185307179586;
constexpr double kFadeOut = 0.005;

struct Reader {
  const json& object;
  std::string where;
  std::string& error;

  // An absent key succeeds and leaves `out` alone, which is how the struct defaults survive. Both
  // bounds are allowed values, and `out` changes only once the checks have passed.
  bool number(const char* key, double& out, double lo, double hi) {
    auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      error = where + key + ": expected a number";
      return false;
    }
    double v = it->get<double>();
    if (v < lo || v > hi) {
      error = where + key + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    out = v;
    return true;
  }

  // Without this a misspelled member would go unnoticed, since number() takes a missing key as a
  // request for the default.
  bool known(std::initializer_list<const char*> keys) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool found = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; });
      if (!found) {
        error = where + it.key() + ": unknown member";
        return false;
      }
    }
    return true;
  }
};

bool parseWave(const json& j, SoundVoice::Wave& out) {
  static const std::pair<const char*, SoundVoice::Wave> names[] = {{"sine", SoundVoice::Wave::Sine},
                                                                   {"square", SoundVoice::Wave::Square},
                                                                   {"triangle", SoundVoice::Wave::Triangle},
                                                                   {"saw", SoundVoice::Wave::Saw},
                                                                   {"noise", SoundVoice::Wave::Noise}};
  if (!j.is_string()) return false;
  for (auto& [n, w] : names)
    if (j.get<std::string>() == n) {
      out = w;
      return true;
    }
  return false;
}

// xorshift32: fixed output on every platform, unlike <random>'s distributions.
struct Noise {
  // Must start non-zero: xorshift maps 0 to 0, and next() would then return -1 for good.
  uint32_t state;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

// `phase` counts cycles, not radians, and only its fraction matters. The triangle runs from -1 at
// 0 through 0 at 0.25 to 1 at 0.5; it and the saw start at -1, the sine at 0.
double oscillator(SoundVoice::Wave wave, double phase) {
  double p = phase - std::floor(phase);
  switch (wave) {
    case SoundVoice::Wave::Sine: return std::sin(kTau * p);
    case SoundVoice::Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case SoundVoice::Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case SoundVoice::Wave::Saw: return 2 * p - 1;
    case SoundVoice::Wave::Noise: break;
  }
  return 0;
}

}  // namespace

bool SoundRecipe::parse(std::string_view text, SoundRecipe& out, std::string& error) {
  json doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem)) {
    error = problem.syntax ? "not valid JSON " + problem.message() : problem.message();
    return false;
  }
  if (!doc.is_object()) {
    error = "expected an object";
    return false;
  }
  // Filled apart from `out`, so a recipe that fails halfway leaves the caller's object unchanged.
  SoundRecipe r;
  Reader top{doc, "", error};
  if (!top.known({"sampleRate", "gain", "voices"})) return false;
  // number() works on doubles, so a rate like 22050.5 arrives intact and can be refused below
  // instead of being truncated.
  double rate = r.sampleRate;
  if (!top.number("sampleRate", rate, 8000, 96000) || !top.number("gain", r.gain, 0, 4)) return false;
  if (rate != std::floor(rate)) {
    error = "sampleRate: expected a whole number";
    return false;
  }
  r.sampleRate = static_cast<int>(rate);
  auto voices = doc.find("voices");
  if (voices == doc.end() || !voices->is_array() || voices->empty()) {
    error = "voices: expected a non-empty array";
    return false;
  }
  if (voices->size() > kMaxVoices) {
    error = "voices: more than " + std::to_string(kMaxVoices);
    return false;
  }
  // Needs the final sample rate, so the voices are read after it. At 22050 Hz no frequency or
  // cutoff may exceed 11025 Hz.
  const double nyquist = r.sampleRate / 2.0;
  for (size_t i = 0; i < voices->size(); ++i) {
    const json& v = (*voices)[i];
    std::string where = "voices[" + std::to_string(i) + "].";
    if (!v.is_object()) {
      error = where.substr(0, where.size() - 1) + ": expected an object";
      return false;
    }
    Reader rd{v, where, error};
    SoundVoice voice;
    if (!rd.known({"wave", "start", "length", "frequency", "frequencyEnd", "attack", "decay", "gain", "lowpass"}))
      return false;
    if (v.contains("wave") && !parseWave(v["wave"], voice.wave)) {
      error = where + "wave: expected sine, square, triangle, saw or noise";
      return false;
    }
    if (!rd.number("start", voice.start, 0, kMaxLength) || !rd.number("length", voice.length, 0.001, kMaxLength) ||
        !rd.number("frequency", voice.frequency, 1, nyquist) ||
        !rd.number("frequencyEnd", voice.frequencyEnd, 0, nyquist) ||
        !rd.number("attack", voice.attack, 0, kMaxLength) || !rd.number("decay", voice.decay, 0, kMaxLength) ||
        !rd.number("gain", voice.gain, 0, 4) || !rd.number("lowpass", voice.lowpass, 0, nyquist))
      return false;
    // Members that pass their own ranges can still add up to too much: start 9.95 with the default
    // length of 0.1 ends at 10.05 s.
    if (voice.start + voice.length > kMaxLength) {
      error = where + "length: the voice ends after " + std::to_string(kMaxLength) + " s";
      return false;
    }
    r.voices.push_back(voice);
  }
  out = std::move(r);
  return true;
}

double SoundRecipe::length() const {
  double end = 0;
  for (const SoundVoice& v : voices) end = std::max(end, v.start + v.length);
  return end;
}

std::vector<float> SoundRecipe::render() const {
  SoundRecipeCursor cursor(*this);
  std::vector<float> out(cursor.length());
  for (float& sample : out) sample = cursor.next();
  return out;
}

// Copies the voices, so the recipe need not outlive the cursor.
SoundRecipeCursor::SoundRecipeCursor(const SoundRecipe& recipe) : rate_(recipe.sampleRate), gain_(recipe.gain) {
  for (size_t index = 0; index < recipe.voices.size(); ++index) {
    const SoundVoice& v = recipe.voices[index];
    Voice voice;
    voice.v = v;
    voice.first = static_cast<size_t>(std::llround(v.start * rate_));
    voice.count = static_cast<size_t>(std::llround(v.length * rate_));
    // Seeding by index gives noise voices different sequences, so reordering voices changes their
    // samples. The low bit is forced on to keep the seed from being 0.
    voice.noise = static_cast<uint32_t>(0x9E3779B9u * (index + 1)) | 1u;
    // One-pole low-pass: y += a * (x - y).
    voice.a = v.lowpass > 0 ? 1.0 - std::exp(-kTau * v.lowpass / rate_) : 1.0;
    // Logarithm of the frequency ratio, so exp() of a fraction of it gives an even sweep in pitch.
    // From 880 to 440 Hz it is -0.693, and halfway through the voice the frequency is about 622
    // Hz.
    voice.sweep = v.frequencyEnd > 0 ? std::log(v.frequencyEnd / v.frequency) : 0.0;
    // Without a sweep the factor is exp(0), exactly 1: the same step each sample.
    voice.steady = v.frequency / rate_;
    length_ = std::max(length_, voice.first + voice.count);
    voices_.push_back(voice);
  }
}

// `i` counts from the voice's own first sample. Each call advances the voice's state, so calls
// must come once per sample and in order.
double SoundRecipeCursor::voiceSample(Voice& voice, size_t i) const {
  const SoundVoice& v = voice.v;
  const double t = i / rate_;
  double x;
  if (v.wave == SoundVoice::Wave::Noise) {
    Noise noise{voice.noise};
    x = noise.next();
    voice.noise = noise.state;
  } else {
    x = oscillator(v.wave, voice.phase);
    // The phase advances after use, so a voice begins at phase 0. Adding up small steps keeps the
    // wave continuous while its frequency moves.
    voice.phase += voice.sweep != 0 ? v.frequency * std::exp(voice.sweep * (t / v.length)) / rate_ : voice.steady;
  }
  voice.filtered += voice.a * (x - voice.filtered);
  double env = v.attack > 0 && t < v.attack ? t / v.attack : 1.0;
  if (v.decay > 0 && t >= v.attack) env *= std::exp(-(t - v.attack) / v.decay);
  // Time left after this sample, so the fade reaches about 0 on the last one. Rounding the sample
  // count up can make it slightly negative, hence the max. A voice shorter than 5 ms is already
  // fading at its first sample.
  const double left = v.length - (i + 1) / rate_;
  if (left < kFadeOut) env *= std::max(0.0, left / kFadeOut);
  return voice.filtered * env * v.gain;
}

float SoundRecipeCursor::next() {
  if (done()) return 0;
  // Voices add up in their order, as they always have, so the sum is the same to the bit.
  double mix = 0.0;
  for (Voice& voice : voices_)
    if (position_ >= voice.first && position_ < voice.first + voice.count)
      mix += voiceSample(voice, position_ - voice.first);
  ++position_;
  return static_cast<float>(std::clamp(mix * gain_, -1.0, 1.0));
}

// Runs the voices rather than moving position_, because their phase, filter and noise must match
// the new place. It stops at the end, so an oversized count costs no more than the rest of the
// sound.
void SoundRecipeCursor::skip(size_t samples) {
  for (size_t i = 0; i < samples && !done(); ++i) next();
}

}  // namespace rr
