#include "audio/audio.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "audio/wav_file.h"

namespace rr {

namespace {
Audio* installedAudio = nullptr;
}  // namespace

void NullAudioOutput::frame(Audio& audio, double realSeconds) {
  if (!(realSeconds > 0)) return;
  pending_ += realSeconds * rate_;
  const double whole = std::floor(pending_);
  pending_ -= whole;
  audio.render(nullptr, static_cast<size_t>(whole));
}

Audio::Audio() = default;
Audio::Audio(bool inert) : inert_(inert) {}
Audio::~Audio() { uninstall(); }

Audio& Audio::current() {
  static Audio inertAudio(true);
  return installedAudio ? *installedAudio : inertAudio;
}

void Audio::install() {
  if (!inert_) installedAudio = this;
}

void Audio::uninstall() {
  if (installedAudio == this) installedAudio = nullptr;
}

void Audio::setOutput(AudioOutput* output) {
  std::lock_guard lock(mutex_);
  output_ = output;
}

int Audio::sampleRate() const { return output_ ? output_->sampleRate() : 48000; }
int Audio::channelCount() const { return output_ ? output_->channelCount() : 2; }

Audio::Key Audio::keyOf(const AudioSource& source) {
  return (static_cast<uint64_t>(source.handleSlot()) << 32) | source.handleGeneration();
}

// The frames of a streamed clip about a voice's position: a window read in order, and
// the frame before it, which the step between two frames still needs.
struct Audio::StreamWindow {
  static constexpr size_t kFrames = 1024;
  static constexpr int kReadOn = 4;  // windows
  std::unique_ptr<AudioStream> stream;
  size_t channels = 1, frames = 0;
  std::vector<float> window;
  size_t start = 0, count = 0;
  std::vector<float> before;
  size_t beforeIndex = 0;
  bool hasBefore = false;

  void fill(size_t from) {
    start = from;
    count = std::min(kFrames, frames - from);
    window.resize(count * channels);
    stream->read(from, window.data(), count);
  }
  // Frame `i`, reading on or (rarely) seeking. A frame got before the next one stays
  // valid only when it is asked for again after that one.
  const float* at(size_t i) {
    if (i >= start && i < start + count) return &window[(i - start) * channels];
    if (hasBefore && i == beforeIndex) return before.data();
    // A little ahead (a clip faster than the output steps over frames, a silent stretch
    // goes by): read on to it, keeping each window's last frame; far off: seek.
    // A new stream stands at frame 0, before its first window.
    for (int windows = 0; windows < kReadOn; ++windows) {
      const size_t end = start + count, next = end == frames ? 0 : end;
      if ((i + frames - next) % frames >= kReadOn * kFrames) break;
      hasBefore = count > 0;
      if (hasBefore) {
        before.assign(window.end() - static_cast<long>(channels), window.end());
        beforeIndex = end - 1;
      }
      fill(next);
      if (i >= start && i < start + count) return &window[(i - start) * channels];
    }
    hasBefore = false;
    fill(i);
    return window.data();
  }
};

Audio::Voice Audio::startVoice(std::shared_ptr<const AudioClip> clip, float scale, bool loop) {
  Voice v{std::move(clip), 0, std::max(0.0f, scale), loop, nullptr};
  if (v.clip->streamed() && v.clip->frames() > 0) {
    v.stream = std::make_shared<StreamWindow>();
    v.stream->stream = v.clip->openStream();
    v.stream->channels = static_cast<size_t>(v.clip->channels());
    v.stream->frames = v.clip->frames();
  }
  return v;
}

bool Audio::mixVoice(Voice& v, float gain, float* out, size_t frames, int outChannels, int outRate) {
  const AudioClip& clip = *v.clip;
  const double n = static_cast<double>(clip.frames());
  if (clip.frames() == 0) return false;
  const double step = static_cast<double>(clip.sampleRate()) / outRate;
  if (!out || gain <= 0) {
    // Silent voices still move on, so a muted channel keeps time with an audible one.
    v.position += step * static_cast<double>(frames);
    if (v.position >= n) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, n);
    }
    // A stream reads on through the silence, so turning it up never waits for a replay
    // of its notes; with no output at all nothing is read.
    if (out && v.stream) v.stream->at(static_cast<size_t>(v.position));
    return true;
  }
  const int clipChannels = clip.channels();
  const float* held = v.stream ? nullptr : clip.samples().data();  // made by now: render() waited
  for (size_t i = 0; i < frames; ++i) {
    if (v.position >= n) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, n);
    }
    const size_t i0 = static_cast<size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i0));
    const size_t i1 = i0 + 1 < clip.frames() ? i0 + 1 : (v.loop ? 0 : i0);
    const float* f0;
    const float* f1;
    if (v.stream) {
      v.stream->at(i0);
      f1 = v.stream->at(i1);
      f0 = v.stream->at(i0);
    } else {
      f0 = held + i0 * static_cast<size_t>(clipChannels);
      f1 = held + i1 * static_cast<size_t>(clipChannels);
    }
    auto at = [&](int ch) { return f0[ch] + (f1[ch] - f0[ch]) * frac; };
    float* frame = out + i * outChannels;
    if (outChannels == 1 && clipChannels > 1) {
      float sum = 0;
      for (int ch = 0; ch < clipChannels; ++ch) sum += at(ch);
      frame[0] += sum / clipChannels * gain;
    } else {
      for (int ch = 0; ch < outChannels; ++ch) frame[ch] += at(std::min(ch, clipChannels - 1)) * gain;
    }
    v.position += step;
  }
  return v.loop || v.position < n;
}

std::shared_ptr<const AudioClip> Audio::firstPending() const {
  for (const auto& [key, ch] : channels_) {
    if (ch.paused) continue;
    if (ch.mainPlaying && ch.main.clip && !ch.main.clip->ready()) return ch.main.clip;
    for (const Voice& v : ch.oneShots)
      if (v.clip && !v.clip->ready()) return v.clip;
  }
  return nullptr;
}

void Audio::render(float* out, size_t frames) {
  std::unique_lock lock(mutex_);
  // What is heard or recorded needs the samples of clips still being made. They are waited
  // for outside the lock, so the main thread goes on starting and stopping sources.
  if (out || recorder_)
    while (std::shared_ptr<const AudioClip> pending = firstPending()) {
      lock.unlock();
      pending->wait();
      lock.lock();
    }
  const int outChannels = channelCount();
  const int outRate = sampleRate();
  if (!out && recorder_) {
    scratch_.resize(frames * outChannels);
    out = scratch_.data();
  }
  if (out) std::fill(out, out + frames * outChannels, 0.0f);
  for (auto& [key, ch] : channels_) {
    if (ch.paused) continue;
    const Route& r = ch.route;
    float gain = r.mute ? 0.0f : std::clamp(r.volume, 0.0f, 1.0f);
    if (r.mixer) gain *= r.mixer->groupGain(r.group);
    if (ch.mainPlaying && !mixVoice(ch.main, gain * ch.main.scale, out, frames, outChannels, outRate)) {
      ch.mainPlaying = false;
      ch.main = Voice{};
    }
    std::erase_if(ch.oneShots,
                  [&](Voice& v) { return !mixVoice(v, gain * v.scale, out, frames, outChannels, outRate); });
  }
  if (out)
    for (size_t i = 0; i < frames * outChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  if (recorder_ && out) recorded_.insert(recorded_.end(), out, out + frames * outChannels);
}

void Audio::startRecording(WavWriter* writer) {
  stopRecording();
  std::lock_guard lock(mutex_);
  recorder_ = writer;
  recorded_.clear();
}

void Audio::stopRecording() {
  drainRecording();
  std::lock_guard lock(mutex_);
  recorder_ = nullptr;
  recorded_.clear();
}

bool Audio::recording() const {
  std::lock_guard lock(mutex_);
  return recorder_ != nullptr;
}

void Audio::drainRecording() {
  std::vector<float> block;
  WavWriter* writer;
  {
    std::lock_guard lock(mutex_);
    writer = recorder_;
    block.swap(recorded_);
  }
  // The file is written without the lock, so the output's thread never waits on the disk.
  if (writer && !block.empty()) writer->write(block.data(), block.size() / static_cast<size_t>(writer->channels()));
}

void Audio::play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, const Route& route,
                 float volumeScale) {
  if (inert_ || !clip) return;
  Voice voice = startVoice(std::move(clip), volumeScale, route.loop);
  std::lock_guard lock(mutex_);
  Channel& ch = channels_[keyOf(source)];
  ch.route = route;
  ch.main = std::move(voice);
  ch.mainPlaying = true;
  ch.paused = false;
}

void Audio::playOneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                        const Route& route) {
  if (inert_ || !clip) return;
  Voice voice = startVoice(std::move(clip), volumeScale, false);
  std::lock_guard lock(mutex_);
  Channel& ch = channels_[keyOf(source)];
  ch.route = route;
  ch.oneShots.push_back(std::move(voice));
}

void Audio::stop(const AudioSource& source) {
  std::lock_guard lock(mutex_);
  channels_.erase(keyOf(source));
}

void Audio::setPaused(const AudioSource& source, bool paused) {
  std::lock_guard lock(mutex_);
  if (auto it = channels_.find(keyOf(source)); it != channels_.end()) it->second.paused = paused;
}

bool Audio::isPaused(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(keyOf(source));
  return it != channels_.end() && it->second.paused;
}

bool Audio::isPlaying(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(keyOf(source));
  return it != channels_.end() && (it->second.mainPlaying || !it->second.oneShots.empty());
}

double Audio::time(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(keyOf(source));
  if (it == channels_.end() || !it->second.mainPlaying) return 0;
  return it->second.main.position / it->second.main.clip->sampleRate();
}

int Audio::voiceCount(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  auto it = channels_.find(keyOf(source));
  if (it == channels_.end()) return 0;
  return (it->second.mainPlaying ? 1 : 0) + static_cast<int>(it->second.oneShots.size());
}

std::vector<std::shared_ptr<const AudioClip>> Audio::clipsPlaying(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<const AudioClip>> out;
  auto it = channels_.find(keyOf(source));
  if (it == channels_.end()) return out;
  if (it->second.mainPlaying) out.push_back(it->second.main.clip);
  for (const Voice& v : it->second.oneShots) out.push_back(v.clip);
  return out;
}

int Audio::voiceCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& [key, ch] : channels_) n += (ch.mainPlaying ? 1 : 0) + static_cast<int>(ch.oneShots.size());
  return n;
}

void Audio::frameStart(double realDelta) {
  // Routes are read here, on the main thread, so the mixing thread never touches components.
  std::vector<std::pair<Key, Route>> routes;
  {
    std::lock_guard lock(mutex_);
    for (auto it = channels_.begin(); it != channels_.end();) {
      auto* source = dynamic_cast<AudioSource*>(
          Handled::lookup(static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first)));
      bool idle = !it->second.mainPlaying && it->second.oneShots.empty();
      if (!source || idle) {
        it = channels_.erase(it);
      } else {
        routes.emplace_back(it->first, Route{});
        ++it;
      }
    }
  }
  // Reading a route may load the mixer asset: done without the lock.
  for (auto& [key, route] : routes) {
    auto* source = dynamic_cast<AudioSource*>(Handled::lookup(static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)));
    if (source) route = source->route();
  }
  {
    std::lock_guard lock(mutex_);
    for (auto& [key, route] : routes)
      if (auto it = channels_.find(key); it != channels_.end()) {
        it->second.route = route;
        it->second.main.loop = route.loop;
      }
  }
  if (output_) output_->frame(*this, realDelta);
  drainRecording();
}

}  // namespace rr
