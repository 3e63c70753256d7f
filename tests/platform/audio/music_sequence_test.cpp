/*
 * Turns track texts into a MusicSequence and checks the samples it renders against what each track
 * says should sound when. Most tests wrap patterns and a sequence in the same outer text, so one
 * step is one second at 8000 samples a second, and insert a further instrument in front of "tone"
 * when they need one. A whole render is the reference: renders on other thread counts, a clip
 * loaded from a file and a stream read in pieces must equal it exactly. The tests that read
 * shipped music first create an AudioWorld, which points the assets root at the shipped folder.
 */
#include "audio/music_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "audio/audio_clip.h"
#include "audio_test_support.h"

namespace rr {
namespace {

namespace fs = std::filesystem;

// A sine instrument without envelope, so where notes sound can be read off the samples.
const char* kTone = R"("tone": {"voices": [{"wave": "sine", "length": 4, "frequency": 440, "attack": 0, "gain": 0.5}],
                                "release": 0})";

// Tempo 60 with one step per beat makes a step last one second, so a four-step pattern renders to
// 4 * 8000 = 32000 samples. `extra` is pasted between two members of the outer object, so it has
// to end with a comma of its own.
std::string track(const std::string& patterns, const std::string& sequence, const std::string& extra = "") {
  return std::string(R"({"tempo": 60, "stepsPerBeat": 1, "sampleRate": 8000, )") + extra +
         R"("instruments": {)" + kTone + R"(}, "patterns": {)" + patterns + R"(}, "sequence": )" + sequence + "}";
}

// Takes seconds and looks at samples from `from` up to but not including `to`, cut off at the end
// of `s`. An empty window gives 0, the same as silence, so the windows have to lie inside the
// rendered length to prove anything.
float peakBetween(const std::vector<float>& s, double from, double to, int rate = 8000) {
  float p = 0;
  for (size_t i = static_cast<size_t>(from * rate); i < std::min(s.size(), static_cast<size_t>(to * rate)); ++i)
    p = std::max(p, std::fabs(s[i]));
  return p;
}

TEST(MusicSequence, NotesSoundAtTheirStepsForAsLongAsTheyAreHeld) {
  MusicSequence m;
  std::string error;
  // One step is a second: a note held two steps, a rest, a note an octave up.
  ASSERT_TRUE(MusicSequence::parse(
      track(R"("p": {"steps": 4, "lines": [{"instrument": "tone", "notes": "A4 - . A5"}]})", R"(["p"])"), m, error))
      << error;
  // The dash lengthens the A4 before it instead of making a note, so the four tokens fill four
  // steps but give only two notes, the first of them two steps long.
  EXPECT_EQ(m.totalSteps, 4);
  ASSERT_EQ(m.notes.size(), 2u);
  EXPECT_EQ(m.notes[0].steps, 2);
  EXPECT_NEAR(m.notes[1].frequency, 880, 1e-9);
  std::vector<float> s = m.render();
  ASSERT_EQ(s.size(), 4u * 8000);
  // The windows stay 0.1 s clear of each note's edges, so they measure the steady tone. The voice
  // has no attack and a gain of 0.5, which is therefore the peak of its sine.
  EXPECT_NEAR(peakBetween(s, 0.1, 1.9), 0.5f, 0.01f);
  EXPECT_EQ(peakBetween(s, 2.01, 2.99), 0.0f) << "the rest is silent";
  EXPECT_NEAR(peakBetween(s, 3.1, 3.9), 0.5f, 0.01f);
  // 880 Hz crosses zero twice as often as 440 Hz.
  auto crossings = [&](double from, double to) {
    // Counts changes of sign between neighbouring samples. Zero counts as not negative, so a
    // sample of exactly zero between a negative and a positive one makes one crossing, not two.
    int n = 0;
    for (size_t i = static_cast<size_t>(from * 8000); i + 1 < static_cast<size_t>(to * 8000); ++i)
      n += (s[i] < 0) != (s[i + 1] < 0);
    return n;
  };
  // In half a second 440 Hz runs through 220 cycles and crosses zero about 440 times, 880 Hz about
  // 880 times. The 2 allows for crossings that fall just inside or outside the windows.
  EXPECT_NEAR(crossings(3.2, 3.7), 2 * crossings(0.2, 0.7), 2);
}

TEST(MusicSequence, SectionsFollowEachOtherAndShortPatternsRepeatWithinThem) {
  MusicSequence m;
  std::string error;
  ASSERT_TRUE(MusicSequence::parse(
      track(R"("beat": {"steps": 2, "lines": [{"instrument": "tone", "notes": "x ."}]},
               "long": {"steps": 4, "lines": [{"instrument": "tone", "notes": ". . . C5"}]})",
            R"(["beat", ["beat", "long"]])"),
      m, error))
      << error;
  // The first section lasts 2 steps and the second as long as its longest pattern, 4, which makes
  // 6.
  EXPECT_EQ(m.totalSteps, 6);
  std::vector<int> steps;
  for (const MusicNote& n : m.notes) steps.push_back(n.step);
  // Only the steps matter here, so the notes are sorted and the test doesn't depend on the order
  // in which parsing lists them.
  std::sort(steps.begin(), steps.end());
  // "beat" sounds at step 0 in the first section. The second starts at step 2, where "beat" runs
  // twice, giving 2 and 4, while the C5 on the fourth step of "long" lands on 2 + 3 = 5.
  EXPECT_EQ(steps, (std::vector<int>{0, 2, 4, 5}));
}

TEST(MusicSequence, WhatRingsPastTheEndWrapsOntoTheBeginning) {
  MusicSequence m;
  std::string error;
  // The last step's note has a release of 0.5 s: it goes on into the loop's first step.
  std::string text = track(R"("p": {"steps": 2, "lines": [{"instrument": "soft", "notes": ". x"}]})", R"(["p"])");
  // Replacing zero characters inserts the text. The instruments come before the patterns, so the
  // first "tone" found is the instrument's own definition, even when patterns name it too.
  text.replace(text.find("\"tone\""), 0,
               R"("soft": {"voices": [{"wave": "sine", "length": 4, "frequency": 440, "attack": 0}], "release": 0.5}, )");
  ASSERT_TRUE(MusicSequence::parse(text, m, error)) << error;
  std::vector<float> s = m.render();
  // The note fills the second from 1 to 2 and its release ends at 2.5, which is 0.5 in the
  // two-second loop. The beginning must therefore be loud, and the stretch from 0.6 up to the
  // note's start at 1.0 exactly silent.
  EXPECT_GT(peakBetween(s, 0.0, 0.2), 0.5f);
  EXPECT_EQ(peakBetween(s, 0.6, 1.0), 0.0f);
}

// The distinct notes render side by side; the mix must not depend on how they fall.
TEST(MusicSequence, RendersTheSameSamplesOnOneThreadAsOnMany) {
  MusicSequence m;
  std::string error;
  // Two instruments, repeated and held notes, a sweep, and a ring past the loop's end.
  std::string text = track(R"("a": {"steps": 8, "lines": [
                                 {"instrument": "tone", "notes": "A4 - C5 . A4 - E5 -"},
                                 {"instrument": "kick", "notes": "x . x . x . . x"}]},
                               "b": {"steps": 4, "lines": [{"instrument": "tone", "notes": "G4 . G4 B4"}]})",
                           R"(["a", ["a", "b"]])");
  text.replace(text.find("\"tone\""), 0,
               R"("kick": {"voices": [{"wave": "sine", "length": 0.6, "frequency": 150, "frequencyEnd": 40},
                                      {"wave": "noise", "length": 0.05, "lowpass": 2000}], "release": 0.3}, )");
  ASSERT_TRUE(MusicSequence::parse(text, m, error)) << error;
  // The one-thread render is the reference for the others.
  const std::vector<float> one = m.render(1);
  ASSERT_EQ(one.size(), m.loopFrames());
  // 64 is more threads than the track has notes, 22 with all repeats, so some would have nothing
  // to do. Zero has to give the same samples as well.
  for (unsigned threads : {2u, 5u, 64u, 0u}) {
    const std::vector<float> many = m.render(threads);
    ASSERT_EQ(many.size(), one.size());
    // Compares bytes, which is stricter than comparing floats: 0.0 and -0.0 would count as
    // different. Adding the notes up in another order could change the rounding and fail here.
    EXPECT_EQ(0, std::memcmp(many.data(), one.data(), one.size() * sizeof(float))) << threads << " threads";
  }
}

TEST(MusicSequence, RefusesBadTracksNamingTheMember) {
  const std::string p = R"("p": {"steps": 2, "lines": [{"instrument": "tone", "notes": "x ."}]})";
  // Each text has one thing wrong and the part of the error that must name it. C9 is about 8372
  // Hz, above the 4000 Hz that a rate of 8000 can carry. A 2-step pattern can't fill a section of
  // 3 steps, though it would fill one of 4.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"[]", "expected an object"},
      {R"({"sequence": ["p"]})", "tempo: expected beats per minute"},
      {R"({"tempo": 0, "sequence": ["p"]})", "tempo: "},
      {track(p, R"(["p"])", R"("tempo": 90, )"), "tempo: given twice"},
      {track(p, R"(["q"])"), "sequence[0]: no pattern \"q\""},
      {track(p, R"([])"), "sequence: expected a list of sections"},
      {track(R"("p": {"steps": 2, "lines": [{"instrument": "drum", "notes": "x ."}]})", R"(["p"])"),
       "patterns.p.lines[0].instrument: no instrument \"drum\""},
      {track(R"("p": {"steps": 3, "lines": [{"instrument": "tone", "notes": "x ."}]})", R"(["p"])"),
       "patterns.p.lines[0].notes: 2 steps where the pattern has 3"},
      {track(R"("p": {"steps": 2, "lines": [{"instrument": "tone", "notes": "- x"}]})", R"(["p"])"),
       "patterns.p.lines[0].notes: step 1: \"-\" holds nothing"},
      {track(R"("p": {"steps": 2, "lines": [{"instrument": "tone", "notes": "H4 ."}]})", R"(["p"])"),
       "step 1: \"H4\" is not a pitch"},
      {track(R"("p": {"steps": 2, "lines": [{"instrument": "tone", "notes": "C9 ."}]})", R"(["p"])"),
       "step 1: C9 is too high for tone"},
      {track(p + R"(, "three": {"steps": 3, "lines": [{"instrument": "tone", "notes": "x . ."}]})",
             R"([["p", "three"]])"),
       "does not repeat evenly"},
      {track(p, R"(["p"])", R"("gain": 1, )").replace(0, 1, "{\"x\": 1, "), "x: unknown member"},
  };
  for (const Case& c : cases) {
    MusicSequence m;
    std::string error;
    // A fresh sequence and error for each case keep an earlier message from satisfying a later
    // one.
    EXPECT_FALSE(MusicSequence::parse(c.text, m, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
  }
  MusicSequence m;
  std::string error;
  std::string badVoice = track(p, R"(["p"])");
  // The 6 covers the word with both its quotes. The text stays valid JSON, so only the wave's name
  // can be refused, and the error has to give the whole path down to the voice.
  badVoice.replace(badVoice.find("\"sine\""), 6, "\"buzz\"");
  EXPECT_FALSE(MusicSequence::parse(badVoice, m, error));
  EXPECT_NE(error.find("instruments.tone.voices[0].wave"), std::string::npos) << error;
}

// Frequencies follow equal temperament from A4 = 440 Hz. C4 lies nine semitones lower, 440 *
// 2^(-9/12) = 261.6256, and C#4 and Db4 are two names for one pitch.
TEST(MusicSequence, PitchNames) {
  struct Case {
    const char* name;
    double hz;
  } cases[] = {{"A4", 440}, {"A3", 220}, {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826}, {"Bb1", 58.2705},
               {"C-1", 8.1758}};
  for (const Case& c : cases) {
    double f = 0;
    EXPECT_TRUE(parsePitch(c.name, f)) << c.name;
    EXPECT_NEAR(f, c.hz, 1e-3) << c.name;
  }
  // Refused are a missing octave, a small letter, a two-digit octave and C-2, although C-1 is
  // accepted. "x" is no pitch either, though it is a valid note in a pattern.
  for (const char* bad : {"", "A", "a4", "A10", "A#", "x", "C-2"}) {
    double f = 0;
    EXPECT_FALSE(parsePitch(bad, f)) << bad;
  }
}

// Loaded as a clip, a track is ready to be played at once and streamed: what it plays is
// what rendering it in place gives.
TEST(MusicSequence, ATrackLoadedAsAClipHoldsTheSamplesItRendersTo) {
  const std::string text =
      track(R"("p": {"steps": 4, "lines": [{"instrument": "tone", "notes": "A4 - C5 ."}]})", R"(["p", "p"])");
  // The process id keeps test runs going on at the same time from writing to each other's file.
  const fs::path file = fs::temp_directory_path() / ("rr-track-" + std::to_string(::getpid()) + ".json");
  {
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the clip is loaded.
    std::ofstream(file) << text;
  }
  std::string error;
  std::shared_ptr<AudioClip> clip = AudioClip::loadFile(file.string(), "track.json", error);
  // Removed before the check, so a failed load leaves nothing behind. The samples are read only
  // afterwards, so the clip has to manage without its file.
  fs::remove(file);
  ASSERT_TRUE(clip) << error;
  MusicSequence m;
  ASSERT_TRUE(MusicSequence::parse(text, m, error)) << error;
  EXPECT_EQ(clip->frames(), m.loopFrames());
  EXPECT_EQ(clip->sampleRate(), 8000);
  EXPECT_TRUE(clip->streamed());
  EXPECT_EQ(clip->readAll(), m.render(1));
}

// A stream read in uneven pieces, across the loop's end and again, and from anywhere
// after a jump, gives the whole render's samples. The edge track holds a note, with its
// release, longer than its loop, so the note sounds over its own beginning.
TEST(MusicSequence, AStreamReadsTheWholeRendersSamplesFromAnywhere) {
  AudioWorld world;
  std::string text = track(R"("p": {"steps": 2, "lines": [{"instrument": "soft", "notes": "x -"}]})", R"(["p"])");
  // The loop lasts 2 s but the note sounds for 2 + 1.5 = 3.5 s, so its release covers the first
  // 1.5 s of the next pass.
  text.replace(text.find("\"tone\""), 0,
               R"("soft": {"voices": [{"wave": "saw", "length": 4, "frequency": 220, "attack": 0.1}], "release": 1.5}, )");
  std::vector<std::pair<std::string, std::string>> tracks = {{"a note longer than its loop", text}};
  for (const char* name : {"menu", "course"}) {
    std::string file, body, error;
    const std::string path = std::string("audio/music/") + name + ".json";
    ASSERT_TRUE(Assets::resolve(path, file, error) && Assets::readFile(file, body)) << path;
    tracks.emplace_back(name, body);
  }
  for (const auto& [name, body] : tracks) {
    MusicSequence m;
    std::string error;
    ASSERT_TRUE(MusicSequence::parse(body, m, error)) << name << ": " << error;
    const std::vector<float> whole = m.render();
    const size_t n = whole.size();
    ASSERT_GT(n, 0u) << name;
    MusicStream stream(MusicStream::prepare(m));
    ASSERT_EQ(stream.loopFrames(), n) << name;
    // Reads: (from, count); each one on from the last but for the jumps.
    std::vector<std::pair<size_t, size_t>> reads;
    // Covers two and a half loops in pieces of 1, 1920, 3839 and so on, up to 6000 frames. `at`
    // keeps counting past the loop and is reduced only for the read, so each read starts where the
    // last one stopped.
    for (size_t at = 0, k = 0; at < n * 5 / 2; ++k) {
      const size_t count = 1 + (k * 7919) % 6000;
      reads.emplace_back(at % n, count);
      at += count;
    }
    // The jump to n - 5 crosses the loop's end after five frames, and the one to 0 goes back to
    // the start.
    for (size_t from : {n / 3, n - 5, size_t{0}, n / 2 + 1}) reads.emplace_back(from, 9000);
    for (const auto& [from, count] : reads) {
      std::vector<float> got(count);
      stream.read(from, got.data(), count);
      size_t wrong = 0;
      // Wrong samples are counted, so a bad read gives one message instead of thousands. The
      // comparison is exact, with no tolerance.
      for (size_t k = 0; k < count; ++k) wrong += got[k] != whole[(from + k) % n];
      EXPECT_EQ(wrong, 0u) << name << ": " << count << " frames from " << from;
    }
  }
}

// The shipped tracks: loud enough, never clipped, and their loop point is no step.
TEST(MusicSequence, ShippedTracksLoopWithoutAStep) {
  AudioWorld world;
  for (const char* name : {"menu", "arena", "course", "tutorial"}) {
    std::string path = std::string("audio/music/") + name + ".json";
    std::shared_ptr<AudioClip> clip = AssetRef<AudioClip>(path).get();
    ASSERT_TRUE(clip) << path;
    const std::vector<float> s = clip->readAll();
    EXPECT_GT(clip->length(), 10.0) << name;
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    EXPECT_GT(std::sqrt(sum / s.size()), 0.03) << name;
    EXPECT_LT(clip->peak(), 0.99f) << name << " clips";
    // How far one sample is from the next, everywhere but at the seam.
    std::vector<float> steps;
    for (size_t i = 0; i + 1 < s.size(); ++i) steps.push_back(std::fabs(s[i + 1] - s[i]));
    // Finds the step size that 99.9 % of the steps don't exceed: of 100000 steps it is the one at
    // index 99900, with 99 after it. nth_element puts just that one in its place, without sorting
    // the rest. A single hard jump in the track can't raise this limit.
    auto at = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    const float usual = *at;
    // When the track loops, its first sample follows its last, so their difference is the step at
    // the seam.
    EXPECT_LE(std::fabs(s.front() - s.back()), usual) << name << ": the loop point steps";
  }
}

}  // namespace
}  // namespace rr
