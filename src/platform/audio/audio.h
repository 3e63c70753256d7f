#pragma once
// The audio system: every sounding voice of every AudioSource, mixed through the mixer
// groups into one interleaved float stream. Register it with `engine.addSystem`, give it
// an output and `install` it so that sources find it; without one installed, sources are
// silent and never playing.
//
// Sources keep their voices here, keyed by the source's handle. The main thread starts
// and stops voices; the output's thread (if any) renders and advances them. Both go
// through one lock, held only for the length of a call.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/audio_output.h"
#include "core/engine.h"
#include "core/handle.h"

namespace rr {

class AudioClip;
class AudioSource;
class WavWriter;

class Audio : public EngineSystem {
 public:
  Audio();
  ~Audio() override;
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // The installed instance, or an inert one that plays nothing.
  static Audio& current();
  void install();
  void uninstall();  // only undoes this instance's own install
  bool inert() const { return inert_; }

  // Not owned. nullptr: no output, nothing advances.
  void setOutput(AudioOutput* output);
  AudioOutput* output() const { return output_; }
  int sampleRate() const;
  int channelCount() const;

  // Mixes `frames` frames of every sounding voice into `out` (interleaved, the output's
  // channel count, overwritten, clamped to -1..1) and advances playback by as much. With
  // `out` null it only advances. Safe to call from an output's own thread.
  void render(float* out, size_t frames);

  // How a source sounds; read from the source on the main thread at each play and frame.
  struct Route {
    float volume = 1;
    bool mute = false;
    bool loop = false;
    std::shared_ptr<AudioMixer> mixer;  // null: straight to the output
    int group = 0;
  };

  // ---- for AudioSource --------------------------------------------------------------
  // Restarts the source's own voice with `clip`, `volumeScale` times as loud; its
  // one-shots go on. A paused source plays again.
  void play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, const Route& route,
            float volumeScale = 1);
  // Adds a voice that plays `clip` once on top of whatever the source plays.
  void playOneShot(const AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale,
                   const Route& route);
  // Ends every voice of the source.
  void stop(const AudioSource& source);
  // A paused source neither sounds nor moves on until it is unpaused; it still counts as
  // playing.
  void setPaused(const AudioSource& source, bool paused);
  bool isPaused(const AudioSource& source) const;
  bool isPlaying(const AudioSource& source) const;
  // Seconds into the source's own clip; 0 when it is not playing.
  double time(const AudioSource& source) const;
  // Voices of one source (its own and its one-shots) that are sounding.
  int voiceCount(const AudioSource& source) const;
  // What the source is sounding: its own clip first, then its one-shots in starting order.
  std::vector<std::shared_ptr<const AudioClip>> clipsPlaying(const AudioSource& source) const;
  int voiceCount() const;

  // From now on everything the mix produces, sounded or not, also goes to `writer` (not
  // owned, opened with the output's format): kept by render() on whichever thread calls
  // it, written on the main thread at each frame start. Headless runs, where nothing
  // listens, mix for the recording alone.
  void startRecording(WavWriter* writer);
  // Writes what is still kept and lets go of the writer.
  void stopRecording();
  bool recording() const;

  // Re-reads the routes of live sources and drops the voices of gone ones, then lets the
  // output advance by the frame's real time.
  void frameStart(double realDelta) override;

 private:
  struct StreamWindow;
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in frames of the clip
    float scale = 1;
    bool loop = false;
    std::shared_ptr<StreamWindow> stream;  // a streamed clip's frames about the position
  };
  static Voice startVoice(std::shared_ptr<const AudioClip> clip, float scale, bool loop);
  struct Channel {
    Route route;
    bool mainPlaying = false;
    bool paused = false;
    Voice main;
    std::vector<Voice> oneShots;
  };
  using Key = uint64_t;
  static Key keyOf(const AudioSource& source);

  explicit Audio(bool inert);
  // False when the voice has reached its end.
  bool mixVoice(Voice& voice, float gain, float* out, size_t frames, int outChannels, int outRate);

  void drainRecording();
  // A sounding clip whose samples are still being made; nullptr when there is none.
  std::shared_ptr<const AudioClip> firstPending() const;

  mutable std::mutex mutex_;
  WavWriter* recorder_ = nullptr;
  std::vector<float> recorded_;  // mixed but not yet written
  std::vector<float> scratch_;   // the mix when no one listens but the recording
  std::map<Key, Channel> channels_;
  AudioOutput* output_ = nullptr;
  bool inert_ = false;
};

}  // namespace rr
