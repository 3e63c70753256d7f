/*
 * Builds sound clips in three forms: samples held in memory, samples still arriving through a
 * future, and streams opened on demand. loadFile chooses the form from the file's extension and
 * content, reporting a refusal through its error string. The loader registered at the bottom turns
 * that string into an exception. For a pending clip, wait moves the result into the clip once,
 * then raises the ready flag.
 */
#include "audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "audio/music_sequence.h"
#include "audio/sound_recipe.h"
#include "audio/wav_file.h"
#include "core/log.h"
#include "scene/asset_ref.h"

namespace rr {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (channels < 1 || sampleRate < 1) throw std::invalid_argument("audio clip '" + name_ + "': bad format");
  // Integer division drops a trailing partial frame: 7 samples in stereo give 3 frames, and the
  // resize keeps 6 samples.
  frames_ = samples_.size() / channels_;
  samples_.resize(frames_ * channels_);
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, size_t frames,
                     std::shared_future<std::vector<float>> pending)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), frames_(frames), pending_(std::move(pending)) {
  if (channels < 1 || sampleRate < 1) throw std::invalid_argument("audio clip '" + name_ + "': bad format");
  if (pending_.valid()) {
    ready_.store(false, std::memory_order_release);
  } else {
    // A future without a result to wait for gives silence of the stated length.
    samples_.assign(frames_ * channels_, 0.0f);
  }
}

void AudioClip::wait() const {
  if (ready()) return;
  // Threads arriving together block here until the first has filled the samples. The catch
  // matters: an exception leaving call_once would not count as done, and the next caller would run
  // it again.
  std::call_once(arrived_, [this] {
    try {
      samples_ = pending_.get();
    } catch (const std::exception& e) {
      Log::error("audio clip '" + name_ + "' could not be made: " + e.what());
      samples_.clear();
    }
    // Holds the length to the frame count given at construction, since the mixer indexes by it: a
    // short or failed result is padded with silence, a long one cut.
    samples_.resize(frames_ * channels_, 0.0f);
    pending_ = {};
    // Stored last, so a thread that sees the flag through an acquire load also sees the finished
    // samples.
    ready_.store(true, std::memory_order_release);
  });
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, size_t frames, StreamOpener open)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), frames_(frames), open_(std::move(open)) {
  if (channels < 1 || sampleRate < 1 || !open_) throw std::invalid_argument("audio clip '" + name_ + "': bad format");
}

std::unique_ptr<AudioStream> AudioClip::openStream() const { return open_ ? open_() : nullptr; }

// A streamed clip is read from frame 0 through a stream of its own, apart from those that voices
// hold.
std::vector<float> AudioClip::readAll() const {
  if (!open_) return samples();
  std::vector<float> all(frames_ * static_cast<size_t>(channels_));
  if (!all.empty()) openStream()->read(0, all.data(), frames_);
  return all;
}

// Largest absolute sample, so -0.8 outweighs 0.5; an empty clip gives 0. A streamed clip is read
// in full for each call.
float AudioClip::peak() const {
  const std::vector<float> read = open_ ? readAll() : std::vector<float>();
  float p = 0;
  for (float s : open_ ? read : samples()) p = std::max(p, std::fabs(s));
  return p;
}

std::shared_ptr<AudioClip> AudioClip::loadFile(const std::string& file, const std::string& name, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = name + ": cannot be read";
    return nullptr;
  }
  // Checked before reading, so an oversized file never gets into memory.
  if (size > kMaxFileBytes) {
    error = name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return nullptr;
  }
  std::string bytes;
  if (!Assets::readFile(file, bytes)) {
    error = name + ": cannot be read";
    return nullptr;
  }
  const std::string ext = std::filesystem::path(file).extension().string();
  std::string why;
  if (ext == ".wav") {
    WavData wav;
    if (!WavFile::decode(bytes, wav, why)) {
      error = name + ": " + why;
      return nullptr;
    }
    return std::make_shared<AudioClip>(name, wav.channels, wav.sampleRate, std::move(wav.samples));
  }
  // Music and recipes share the .json extension, so content decides, and music must be tested
  // first.
  if (ext == ".json" && MusicSequence::looksLikeMusic(bytes)) {
    MusicSequence music;
    if (!MusicSequence::parse(bytes, music, why)) {
      error = name + ": " + why;
      return nullptr;
    }
    // A track plays from a stream: a minute of samples would take megabytes, and making
    // them would hold up the scene that starts it.
    auto track = MusicStream::prepare(music);
    // The lambda shares ownership of the prepared track, which thus outlives this call and serves
    // every stream opened from the clip.
    return std::make_shared<AudioClip>(name, 1, music.sampleRate, track->frames,
                                       [track] { return std::make_unique<MusicStream>(track); });
  }
  if (ext == ".json") {
    SoundRecipe recipe;
    if (!SoundRecipe::parse(bytes, recipe, why)) {
      error = name + ": " + why;
      return nullptr;
    }
    return std::make_shared<AudioClip>(name, 1, recipe.sampleRate, recipe.render());
  }
  error = name + ": not a sound file (.wav or a .json sound recipe)";
  return nullptr;
}

namespace {

// Initialising this constant is what registers the loader; its value is not read.
[[maybe_unused]] const bool registeredAudioClips = [] {
  Assets::registerLoader(typeid(AudioClip), [](const std::string& file) -> std::shared_ptr<void> {
    std::string error;
    auto clip = AudioClip::loadFile(file, std::filesystem::path(file).filename().string(), error);
    if (!clip) throw std::runtime_error(error);
    return clip;
  });
  return true;
}();

}  // namespace

}  // namespace rr
