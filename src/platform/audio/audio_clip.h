#pragma once
// A sound in memory: interleaved float samples, a channel count and a sample rate.
// As an asset ("audio/...") it comes from a WAV file, a sound recipe (a small JSON file
// the clip is synthesised from at load, see sound_recipe.h) or a music track (a JSON
// sequence of recipe notes, see music_sequence.h); all load through rr::Assets, so `AssetRef<AudioClip>` fields work in scene files.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace rr {

class AudioClip {
 public:
  static std::string assetKind() { return "AudioClip"; }

  // `samples` is interleaved; a trailing partial frame is dropped. Channel count and
  // rate must be positive (std::invalid_argument otherwise).
  AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  float sample(size_t frame, int channel) const { return samples_[frame * channels_ + channel]; }
  // Largest absolute sample value.
  float peak() const;

  // Reads a clip file: ".wav", or ".json" for a sound recipe or a music track. nullptr
  // with `error` set.
  static std::shared_ptr<AudioClip> loadFile(const std::string& file, const std::string& name, std::string& error);

  static constexpr size_t kMaxFileBytes = 64u << 20;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  size_t frames_;
  std::vector<float> samples_;
};

}  // namespace rr
