/*
 * Opens the default sound device and lets SDL's audio thread fill it from Audio::render until
 * close() or destruction.
 */
#include "desktop/sdl_audio_output.h"

#include <cstring>

#include "audio/audio.h"

namespace rr {

SdlAudioOutput::~SdlAudioOutput() { close(); }

bool SdlAudioOutput::open(Audio& audio, std::string& error) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms: clicks follow presses closely
  want.callback = &SdlAudioOutput::pull;
  want.userdata = this;
  audio_ = &audio;
  // Only the rate may differ from what was asked; SDL converts the rest, so pull can count on
  // stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = std::string("no audio device: ") + SDL_GetError();
    audio_ = nullptr;
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  // A device opens paused, so callbacks begin here, after rate_ and channels_ are set.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::close() {
  if (device_) {
    // Either waits for the callback to return; a paused device calls back no more.
    if (leaveToExit_)
      SDL_PauseAudioDevice(device_, 1);
    else
      SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  audio_ = nullptr;
}

void SdlAudioOutput::pull(void* self, Uint8* stream, int bytes) {
  auto* out = static_cast<SdlAudioOutput*>(self);
  // A frame is one float per channel: 4096 bytes in stereo make 512 frames.
  size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * static_cast<size_t>(out->channels_));
  if (out->audio_)
    out->audio_->render(reinterpret_cast<float*>(stream), frames);
  else
    std::memset(stream, 0, static_cast<size_t>(bytes));
}

}  // namespace rr
