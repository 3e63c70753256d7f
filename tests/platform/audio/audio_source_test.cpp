#include "audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>

#include "audio_test_support.h"
#include "core/log.h"
#include "scene/reflection.h"

namespace rr {
namespace {

// A constant level, so what comes out of the mix can be read off directly.
std::shared_ptr<const AudioClip> level(float value, double seconds, int rate = 48000) {
  return std::make_shared<AudioClip>("level", 1, rate, std::vector<float>(static_cast<size_t>(seconds * rate), value));
}

float peakOf(Audio& audio, size_t frames) {
  std::vector<float> out(frames * audio.channelCount());
  audio.render(out.data(), frames);
  float p = 0;
  for (float s : out) p = std::max(p, std::fabs(s));
  return p;
}

struct SourceTest : ::testing::Test {
  AudioWorld world;
  AudioSource* source = Object::create("Speaker")->addComponent<AudioSource>();
};

TEST_F(SourceTest, PlaysForTheClipsLengthOfFrameTime) {
  source->clip = AssetRef<AudioClip>("audio/sounds/falling.json");
  ASSERT_TRUE(source->clip.get());
  const double length = source->clip.get()->length();
  source->play();
  EXPECT_TRUE(source->isPlaying());
  world.run(length - 0.05);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), length - 0.05, 0.021);
  world.run(0.1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(SourceTest, PlayingTheSourceAgainRestartsItsClipInsteadOfLayering) {
  source->clip = AssetRef<AudioClip>("audio/sounds/falling.json");
  source->play();
  world.run(0.4);
  source->play();
  EXPECT_EQ(world.audio.voiceCount(*source), 1);
  EXPECT_LT(source->time(), 0.001) << "back to the beginning";
  world.run(0.6);
  EXPECT_TRUE(source->isPlaying()) << "the restart plays the whole clip again";
}

TEST_F(SourceTest, OneShotsOverlapAndLeaveTheOwnClipAlone) {
  source->clip = AssetRef<AudioClip>("audio/sounds/falling.json");
  AssetRef<AudioClip> click("audio/sounds/click.json");
  source->play();
  source->playOneShot(click);
  source->playOneShot(click);
  EXPECT_EQ(world.audio.voiceCount(*source), 3);
  EXPECT_EQ(source->clip.path(), "audio/sounds/falling.json");

  // Two overlapping one-shots add up in the mix.
  AudioSource* quiet = Object::create("Quiet")->addComponent<AudioSource>();
  quiet->playOneShot(level(0.2f, 0.1));
  world.audio.stop(*source);
  EXPECT_NEAR(peakOf(world.audio, 100), 0.2f, 1e-6);
  quiet->playOneShot(level(0.2f, 0.1));
  EXPECT_NEAR(peakOf(world.audio, 100), 0.4f, 1e-6);
}

TEST_F(SourceTest, StopDisableAndDestroyEndEverySound) {
  source->clip = AssetRef<AudioClip>("audio/sounds/falling.json");
  source->loop = true;
  source->play();
  source->playOneShot(source->clip);
  source->stop();
  EXPECT_FALSE(source->isPlaying());

  source->play();
  world.run(2.0);
  EXPECT_TRUE(source->isPlaying()) << "a looping clip goes on";
  source->setEnabled(false);
  EXPECT_FALSE(source->isPlaying());

  source->setEnabled(true);
  source->play();
  Object::destroy(&source->object());
  world.engine.frame(0.02);
  EXPECT_EQ(world.audio.voiceCount(), 0);
}

TEST_F(SourceTest, PlayOnEnableStartsAtEachEnabling) {
  Object* o = Object::create("Jingle");
  o->setActive(false);
  auto* jingle = o->addComponent<AudioSource>();
  jingle->clip = AssetRef<AudioClip>("audio/sounds/win_jingle.json");
  jingle->playOnEnable = true;
  EXPECT_FALSE(jingle->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(jingle->isPlaying());
  o->setActive(false);
  EXPECT_FALSE(jingle->isPlaying());
}

TEST_F(SourceTest, MixerGroupAndSourceVolumeScaleTheMix) {
  std::string error;
  source->output = AssetRef<AudioMixer>("audio/GameMixer.json");
  source->outputGroup = "Sound";
  auto mixer = source->output.get();
  ASSERT_TRUE(mixer);
  source->playOneShot(level(0.5f, 1.0));
  EXPECT_NEAR(peakOf(world.audio, 480), 0.5f, 1e-6);

  mixer->setFloat("Sound", -6.0206f);
  world.engine.frame(0.0);
  EXPECT_NEAR(peakOf(world.audio, 480), 0.25f, 1e-4);
  mixer->setFloat("Sound", -80);
  EXPECT_EQ(peakOf(world.audio, 480), 0.0f);
  EXPECT_TRUE(source->isPlaying()) << "a silenced group still keeps time";
  mixer->setFloat("Music", 0);
  mixer->setFloat("Sound", 0);

  source->volume = 0.5f;
  world.engine.frame(0.0);  // fields are read each frame
  EXPECT_NEAR(peakOf(world.audio, 480), 0.25f, 1e-6);
  source->mute = true;
  world.engine.frame(0.0);
  EXPECT_EQ(peakOf(world.audio, 480), 0.0f);
}

TEST_F(SourceTest, ResamplesAndSpreadsMonoToBothChannels) {
  source->playOneShot(level(0.5f, 0.5, 24000));  // half the output rate
  std::vector<float> out(2 * 4800);
  world.audio.render(out.data(), 4800);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  EXPECT_TRUE(source->isPlaying()) << "0.1 s of output used 0.1 s of the half-second clip";
  std::vector<float> rest(2 * 4800 * 5);
  world.audio.render(rest.data(), 4800 * 5);  // past its end
  EXPECT_FLOAT_EQ(rest[2 * 4800 * 4 - 2], 0.5f);
  EXPECT_EQ(rest[2 * 4800 * 4], 0.0f);
  EXPECT_FALSE(source->isPlaying());
}

// A music track renders in the background: its length is known at once, the mix waits for
// its samples only when they are heard or recorded, and never while holding the lock.
TEST_F(SourceTest, AClipStillBeingMadeIsWaitedForOnlyWhenHeardAndOutsideTheLock) {
  std::promise<std::vector<float>> made;
  auto clip = std::make_shared<const AudioClip>("later", 1, 48000, 4800, made.get_future().share());
  EXPECT_FALSE(clip->ready());
  EXPECT_DOUBLE_EQ(clip->length(), 0.1);
  source->playOneShot(clip);
  // Each call runs on a thread of its own, so one stuck until the samples come fails the
  // test instead of hanging it.
  auto returns = [](std::future<void>& call) { return call.wait_for(std::chrono::seconds(5)) == std::future_status::ready; };
  std::future<void> unheard = std::async(std::launch::async, [&] { world.audio.render(nullptr, 480); });
  EXPECT_TRUE(returns(unheard)) << "nothing listens: no need to wait";
  std::vector<float> out(2 * 480);
  std::future<void> heard = std::async(std::launch::async, [&] { world.audio.render(out.data(), 480); });
  std::future<void> asked = std::async(std::launch::async, [&] { world.audio.voiceCount(*source); });
  EXPECT_TRUE(returns(asked)) << "the lock is free while the mix waits";
  EXPECT_FALSE(heard.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
  made.set_value(std::vector<float>(4800, 0.5f));
  heard.get();
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 480 - 1], 0.5f);
  EXPECT_TRUE(clip->ready());
  EXPECT_TRUE(source->isPlaying()) << "0.01 s heard and 0.01 s unheard of a 0.1 s clip";

  // One that could not be made is silence of the length it promised.
  LogCapture log;
  std::promise<std::vector<float>> failed;
  AudioClip broken("broken", 2, 48000, 100, failed.get_future().share());
  failed.set_exception(std::make_exception_ptr(std::runtime_error("out of notes")));
  EXPECT_EQ(broken.samples(), std::vector<float>(200, 0.0f));
  EXPECT_TRUE(log.contains(LogLevel::Error, "audio clip 'broken' could not be made: out of notes"));
}

// Frames made from their index, telling when a read is not on from the last one.
struct CountingStream : AudioStream {
  size_t frames, next = 0;
  int* jumps;
  CountingStream(size_t frames, int* jumps) : frames(frames), jumps(jumps) {}
  static float frame(size_t i) { return static_cast<float>((i * 7919) % 1000) / 1000.0f - 0.5f; }
  void read(size_t from, float* out, size_t count) override {
    if (from != next) ++*jumps;
    for (size_t k = 0; k < count; ++k) out[k] = frame((from + k) % frames);
    next = (from + count) % frames;
  }
};

// A streamed clip mixes exactly as the same frames held in memory: at a lower and at a
// higher rate than the output, looping past its end or played once, silent for a while
// before it is heard; it is read on throughout, never replayed from elsewhere.
TEST_F(SourceTest, AStreamedClipSoundsAsTheSameFramesInMemory) {
  struct Case {
    int rate;
    bool loop;
    bool silentFirst;
  };
  for (const Case& c : {Case{22050, true, false}, Case{96000, true, false}, Case{48000, false, false},
                        Case{22050, true, true}}) {
    const std::string name = std::to_string(c.rate) + (c.loop ? " looping" : " once") + (c.silentFirst ? ", silent first" : "");
    const size_t frames = static_cast<size_t>(c.rate * 0.3);
    std::vector<float> held(frames);
    for (size_t i = 0; i < frames; ++i) held[i] = CountingStream::frame(i);
    int jumps = 0;
    auto streamed = std::make_shared<AudioClip>("streamed", 1, c.rate, frames,
                                                [&] { return std::make_unique<CountingStream>(frames, &jumps); });
    auto inMemory = std::make_shared<AudioClip>("held", 1, c.rate, held);
    std::vector<float> mixes[2];
    for (int k = 0; k < 2; ++k) {
      AudioWorld w;
      auto* s = Object::create("Speaker")->addComponent<AudioSource>();
      s->loop = c.loop;
      s->volume = c.silentFirst ? 0.0f : 1.0f;
      w.engine.frame(0.0);
      w.audio.play(*s, k == 0 ? streamed : inMemory, s->route());
      std::vector<float>& out = mixes[k];
      // Output blocks of 512, as a device asks for them, for 0.75 s: past the clip's end.
      for (int block = 0; block < 70; ++block) {
        if (block == 20 && c.silentFirst) {
          s->volume = 1;
          w.engine.frame(0.0);
        }
        std::vector<float> piece(512 * 2);
        w.audio.render(piece.data(), 512);
        out.insert(out.end(), piece.begin(), piece.end());
      }
    }
    EXPECT_EQ(mixes[0], mixes[1]) << name;
    EXPECT_EQ(jumps, 0) << name;
    EXPECT_GT(std::count_if(mixes[0].begin(), mixes[0].end(), [](float v) { return v != 0; }), 1000) << name;
  }
}

TEST_F(SourceTest, MissingClipsAreWarningsNotFailures) {
  LogCapture log;
  source->play();
  source->playOneShot(AssetRef<AudioClip>());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource Speaker: no clip to play"));
  EXPECT_TRUE(log.contains(LogLevel::Warning, "AudioSource Speaker: no clip given to play once"));
}

TEST(AudioWithoutSystem, SourcesAreSilentAndNeverPlaying) {
  Engine engine;
  auto* s = Object::create("S")->addComponent<AudioSource>();
  s->playOneShot(level(1, 1));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(Audio::current().inert());
}

}  // namespace
}  // namespace rr
