#include "frontend/loading_bar_ticks.h"

#include <gtest/gtest.h>

#include "../platform/audio/audio_test_support.h"
#include "core/log.h"
#include "frontend/laoding_filling.h"

namespace rr {
namespace {

// A one-second filling bar with ticks beside it, as a loading screen carries them.
const char* kScreen = R"({"objects": [{"name": "Loading", "components": [
    {"type": "Image", "id": "bar"},
    {"type": "LaodingFilling", "fields": {"loadingBarImage": {"ref": "bar"}, "loadingTime": 1}},
    {"type": "AudioSource", "id": "speaker"},
    {"type": "LoadingBarTicks", "fields": {"barImage": {"ref": "bar"}, "audioSource": {"ref": "speaker"},
       "tickSound": "audio/sounds/loading_tick.json", "fullSound": "audio/sounds/loading_done.json", "ticks": 10}}]}]})";

struct TicksTest : ::testing::Test {
  AudioWorld world;
  // The clips that started sounding in each of `frames` frames, by file name.
  std::vector<std::string> heard(int frames, AudioSource& source) {
    std::vector<std::string> out;
    size_t before = world.audio.clipsPlaying(source).size();
    for (int i = 0; i < frames; ++i) {
      world.engine.frame(0.02);
      auto now = world.audio.clipsPlaying(source);
      for (size_t k = before < now.size() ? before : now.size(); k < now.size(); ++k) out.push_back(now[k]->name());
      // Voices that ended this frame leave the list; what is left was there before.
      before = now.size();
    }
    return out;
  }
};

TEST_F(TicksTest, NineTicksOnTheWayUpAChimeWhenFullAndAgainAfterAReset) {
  world.load("Loading", kScreen);
  auto* ticks = world.engine.findFirst<LoadingBarTicks>();
  ASSERT_NE(ticks, nullptr);
  AudioSource& speaker = *ticks->audioSource;
  std::vector<std::string> sounds = heard(60, speaker);
  std::vector<std::string> want(9, "loading_tick.json");
  want.push_back("loading_done.json");
  EXPECT_EQ(sounds, want);

  // The bar starts again (the same screen shown anew): it ticks again on its way up.
  world.engine.findFirst<LaodingFilling>()->currentTime = 0;
  sounds = heard(29, speaker);
  EXPECT_EQ(sounds.size(), 5u);
  EXPECT_EQ(ticks->ticked, 5);
}

TEST_F(TicksTest, ABarThatJumpsTicksOnceAndNoBarIsSaidOnce) {
  Object* o = Object::create("Bar");
  auto* slider = o->addComponent<Slider>();
  slider->setMaxValue(4);
  auto* ticks = o->addComponent<LoadingBarTicks>();
  ticks->audioSource = o->addComponent<AudioSource>();
  ticks->tickSound = AssetRef<AudioClip>("audio/sounds/loading_tick.json");
  ticks->barSlider = slider;
  slider->setValue(2.5f);  // straight past four steps
  std::vector<std::string> sounds = heard(3, *ticks->audioSource);
  EXPECT_EQ(sounds, std::vector<std::string>{"loading_tick.json"});
  EXPECT_EQ(ticks->ticked, 6);
  slider->setValue(4);
  sounds = heard(2, *ticks->audioSource);
  EXPECT_EQ(sounds, std::vector<std::string>{"loading_tick.json"}) << "without a chime, full ticks once more";

  LogCapture log;
  ticks->barSlider.reset();
  world.run(0.1);
  EXPECT_EQ(log.count("LoadingBarTicks Bar: no bar to watch"), 1u);
}

}  // namespace
}  // namespace rr
