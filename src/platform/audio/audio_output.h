#pragma once
// Where the mix goes. A device output (the desktop build's SDL output) pulls the mix from
// its own thread by calling Audio::render and does nothing per frame; the null output
// has no device and instead lets the engine's real time consume the sound, so playback
// positions and "is playing" behave in headless runs as they would with speakers.
namespace rr {

class Audio;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual int sampleRate() const = 0;
  virtual int channelCount() const = 0;
  // Once per engine frame on the main thread, with the frame's real seconds.
  virtual void frame(Audio& audio, double realSeconds) = 0;
};

// No device: advances playback by the frame's real time, rendering nothing.
class NullAudioOutput : public AudioOutput {
 public:
  explicit NullAudioOutput(int sampleRate = 48000, int channels = 2) : rate_(sampleRate), channels_(channels) {}
  int sampleRate() const override { return rate_; }
  int channelCount() const override { return channels_; }
  void frame(Audio& audio, double realSeconds) override;

 private:
  int rate_;
  int channels_;
  double pending_ = 0;  // fraction of a sample frame carried to the next engine frame
};

}  // namespace rr
