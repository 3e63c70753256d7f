// The bot's command line, its report lines and its fall count. Its play is tested by
// running it (tests/bot/run_bot.sh under CTest).
#include "app/bot/bot.h"

#include <gtest/gtest.h>

namespace rr {
namespace {

TEST(BotCommandLine, TakesItsOptionsAndRefusesTheRest) {
  std::string error;
  auto cl = parseCommandLine({"bot", "--only", "arena", "--levels", "2", "--seed", "3", "--data-dir", "d", "--trace", "t"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->mode, CommandLine::Mode::Bot);
  EXPECT_EQ(cl->only, "arena");
  EXPECT_EQ(cl->levels, 2);
  EXPECT_EQ(cl->seed, 3u);
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->trace, "t");
  // A count this large comes back as given, with no upper limit applied to it.
  cl = parseCommandLine({"bot", "--soak", "100000"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->soak, 100000);

  struct Refused {
    std::vector<std::string> args;
    const char* error;
  };
  // The word bot counts only in first place: after --seed 1 it is an unknown option, and without
  // it --only and --levels are refused. The number options turn down 0, negatives and trailing
  // letters (2x) alike.
  const Refused refused[] = {
      {{"bot", "--only", "sideways"}, "--only takes arena, course or tutorial, got 'sideways'"},
      {{"bot", "--levels", "0"}, "--levels needs a whole number above 0, got '0'"},
      {{"bot", "--levels", "2x"}, "--levels needs a whole number above 0, got '2x'"},
      {{"bot", "--soak", "-5"}, "--soak needs a whole number above 0, got '-5'"},
      {{"bot", "--only"}, "--only needs a value"},
      {{"--only", "arena"}, "--only, --levels and --soak go with bot"},
      {{"--headless", "--scenario", "s.json", "--levels", "1"}, "--only, --levels and --soak go with bot"},
      {{"bot", "--headless"}, "bot does not go with --headless (it is always headless)"},
      {{"bot", "--scenario", "s.json"}, "bot plays by itself and takes no --scenario"},
      {{"--seed", "1", "bot"}, "unknown option 'bot'"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(parseCommandLine(r.args, error)) << r.args.back();
    // Compared whole, so a change of wording in the parser needs the same change here.
    EXPECT_EQ(error, r.error);
  }
}

TEST(BotReport, OneLinePerLevel) {
  LevelReport won;
  won.name = "arena level 2";
  won.outcome = LevelReport::Outcome::Won;
  won.seconds = 15.56;
  won.tally.kills = 2;
  EXPECT_EQ(won.line(), "arena level 2: won in 15.56 s, falls 0, kills 2");
  // The copy keeps the name, seconds and kills, so just the outcome, the falls and the bracketed
  // note may differ in the line.
  LevelReport lost = won;
  lost.outcome = LevelReport::Outcome::Lost;
  lost.tally.falls = 1;
  lost.tally.note = "timed out";
  EXPECT_EQ(lost.line(), "arena level 2: lost in 15.56 s, falls 1, kills 2 (timed out)");
  // The outcome is left at its default, which prints as not played and drops the seconds and
  // counts.
  LevelReport skipped;
  skipped.name = "course level 4";
  skipped.tally.note = "no plan for it";
  EXPECT_EQ(skipped.line(), "course level 4: not played (no plan for it)");
}

TEST(BotFallWatch, CountsEachTimeTheBodyWentDownOrDropped) {
  FallWatch w;
  double t = 0;
  // t is captured by reference and runs on between calls, so the watch sees one unbroken clock. A
  // call for 0.02 s makes exactly one update, which the slope and drop loops below rely on.
  auto look = [&](float upright, float height, double seconds) {
    for (double end = t + seconds; t < end; t += 0.02) w.update(upright, height, t);
  };
  look(1, 0.9f, 1);
  look(0.3f, 0.3f, 0.2);  // a stumble too short to count
  look(1, 0.9f, 0.5);
  EXPECT_EQ(w.falls(), 0);
  look(0.1f, 0.3f, 2);  // lying flat: one fall, however long
  EXPECT_EQ(w.falls(), 1);
  look(0.6f, 0.5f, 1);  // half up is not up yet
  look(0.1f, 0.3f, 1);
  EXPECT_EQ(w.falls(), 1);
  // Sinking 0.04 m per sample while upright is no drop, even with the height near 0 at the end.
  for (float h = 0.9f; h > 0; h -= 0.04f) look(1, h, 0.02);  // down a slope at 2 m/s
  EXPECT_EQ(w.falls(), 1);
  // v gains 0.2 m/s per sample, so h passes -20 after 100 samples (2 s) at 20 m/s. Leaning over
  // and dropping at the same time count as one fall.
  for (float v = 0, h = 0; h > -20; v += 0.2f, h -= v * 0.02f) look(0.2f, h, 0.02);  // off an edge
  EXPECT_EQ(w.falls(), 2);
  look(1, 5, 1);  // brought back to a flag
  look(1, 5, 1);
  EXPECT_EQ(w.falls(), 2);
  // upright stays 1 all the way, so here the drop alone makes the fall.
  for (float v = 0, h = 5; h > -20; v += 0.2f, h -= v * 0.02f) look(1, h, 0.02);  // and off again
  EXPECT_EQ(w.falls(), 3);
}

}  // namespace
}  // namespace rr
