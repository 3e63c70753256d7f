#pragma once
// The sound card through SDL: SDL's audio thread pulls the mix from Audio::render, so
// playback keeps going at the device's pace whatever the frame rate does.
#include <SDL.h>

#include <string>

#include "audio/audio_output.h"

namespace rr {

class SdlAudioOutput : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device and starts pulling from `audio`; false with `error` when
  // there is no device (the caller keeps a null output).
  bool open(Audio& audio, std::string& error);
  void close();
  // The process ends right after this output: close() then only stops the callbacks and
  // leaves the device to go with the process, since closing it waits for two buffers of
  // sound to drain (some 20 ms of nothing at every exit).
  void leaveToProcessExit() { leaveToExit_ = true; }

  int sampleRate() const override { return rate_; }
  int channelCount() const override { return channels_; }
  void frame(Audio&, double) override {}

 private:
  static void pull(void* self, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  Audio* audio_ = nullptr;
  int rate_ = 48000;
  int channels_ = 2;
  bool leaveToExit_ = false;
};

}  // namespace rr
