#include "audio/audio.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_clip.h"
#include "audio/audio_source.h"
#include "audio/wav_file.h"

namespace rr {

namespace {
Audio* installed = nullptr;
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
  return installed ? *installed : inertAudio;
}

void Audio::install() {
  if (!inert_) installed = this;
}

void Audio::uninstall() {
  if (installed == this) installed = nullptr;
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
    return true;
  }
  const int clipChannels = clip.channels();
  for (size_t i = 0; i < frames; ++i) {
    if (v.position >= n) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, n);
    }
    const size_t i0 = static_cast<size_t>(v.position);
    const float frac = static_cast<float>(v.position - static_cast<double>(i0));
    const size_t i1 = i0 + 1 < clip.frames() ? i0 + 1 : (v.loop ? 0 : i0);
    auto at = [&](int ch) { return clip.sample(i0, ch) + (clip.sample(i1, ch) - clip.sample(i0, ch)) * frac; };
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
  std::lock_guard lock(mutex_);
  Channel& ch = channels_[keyOf(source)];
  ch.route = route;
  ch.main = Voice{std::move(clip), 0, std::max(0.0f, volumeScale), route.loop};
  ch.mainPlaying = true;
  ch.paused = false;
}

void Audio::playOneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                        const Route& route) {
  if (inert_ || !clip) return;
  std::lock_guard lock(mutex_);
  Channel& ch = channels_[keyOf(source)];
  ch.route = route;
  ch.oneShots.push_back(Voice{std::move(clip), 0, std::max(0.0f, volumeScale), false});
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
