#pragma once
// A sound: interleaved float samples in memory (or made as they are read, for a music
// track), a channel count and a sample rate.
// As an asset ("audio/...") it comes from a WAV file, a sound recipe (a small JSON file
// the clip is synthesised from at load, see sound_recipe.h) or a music track (a JSON
// sequence of recipe notes, see music_sequence.h); all load through rr::Assets, so `AssetRef<AudioClip>` fields work in scene files.
#include <atomic>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rr {

// A clip's frames made as they are read instead of held in memory (a music track). Each
// reader has its own stream and so its own place in the clip.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  // `count` frames from `frame` on, interleaved, into `out`; past the clip's end the
  // frames go on from its start.
  virtual void read(size_t frame, float* out, size_t count) = 0;
};

class AudioClip {
 public:
  static std::string assetKind() { return "AudioClip"; }
  using StreamOpener = std::function<std::unique_ptr<AudioStream>()>;

  // `samples` is interleaved; a trailing partial frame is dropped. Channel count and
  // rate must be positive (std::invalid_argument otherwise).
  AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
  // A clip whose `frames` frames are still being made: `pending` delivers them (fewer are
  // padded with silence, more are dropped; a failure leaves silence). Its length is known
  // at once; its samples are waited for on first use.
  AudioClip(std::string name, int channels, int sampleRate, size_t frames,
            std::shared_future<std::vector<float>> pending);
  // A streamed clip of `frames` frames, each reader's stream from `open`.
  AudioClip(std::string name, int channels, int sampleRate, size_t frames, StreamOpener open);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / sampleRate_; }
  // The frames in memory: empty for a streamed clip, whose frames come from openStream().
  const std::vector<float>& samples() const {
    wait();
    return samples_;
  }
  // Only once the samples are there (ready() or wait()): the mixer's inner loop.
  float sample(size_t frame, int channel) const { return samples_[frame * channels_ + channel]; }
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // Blocks until the samples are there.
  void wait() const;
  bool streamed() const { return static_cast<bool>(open_); }
  // A new reader of a streamed clip; null for one in memory.
  std::unique_ptr<AudioStream> openStream() const;
  // Every frame, interleaved, either kind of clip.
  std::vector<float> readAll() const;
  // Largest absolute sample value.
  float peak() const;

  // Reads a clip file: ".wav", or ".json" for a sound recipe or a music track. nullptr
  // with `error` set. A track is checked at once and streamed: its notes are rendered
  // as they sound, so there is nothing to wait for and no loop of samples to hold.
  static std::shared_ptr<AudioClip> loadFile(const std::string& file, const std::string& name, std::string& error);

  static constexpr size_t kMaxFileBytes = 64u << 20;

 private:
  std::string name_;
  int channels_;
  int sampleRate_;
  size_t frames_;
  mutable std::vector<float> samples_;
  mutable std::shared_future<std::vector<float>> pending_;
  mutable std::once_flag arrived_;
  mutable std::atomic<bool> ready_{true};
  StreamOpener open_;
};

}  // namespace rr
