/*
 * Plays the game headless through its own screens and reports how each level went. runBot() sets
 * up the game, its data, the outside services and the scenario runner, then hands over to
 * Bot::run() for the levels or Bot::soak() for a long arena session. Waiting goes through until(),
 * which runs engine frames between looks at the screen, so a press made in one look shows its
 * effect in a later one. A level is entered from the menu, played by a Plan that is stepped once a
 * frame, and left for the menu again, where the next one starts.
 */
#include "app/bot/bot.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/bot/arena_plan.h"
#include "app/bot/course_plan.h"
#include "app/bot/menu_plans.h"
#include "app/headless.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "core/engine.h"
#include "input/scripted_input.h"

namespace rr {

namespace {

constexpr const char* kPlayButton = "Canvas/MainMenuPanel/PlayButton";
constexpr const char* kModesPanel = "Canvas/ModesPanel";
constexpr const char* kArenaCard = "Canvas/ModesPanel/ArenaCard";
constexpr const char* kCourseCard = "Canvas/ModesPanel/CourseCard";
// The menu's Play runs 4 s behind its loading overlay, a mode card 3 s behind the loading
// screen: a second press before then would start the same thing twice.
constexpr double kMenuPressEvery = 6;

// Text longer than 31 characters is cut off by the buffer size.
std::string fixed(double v, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Keeps the notes already there: "game over" followed by "attempt 2" becomes "game over, attempt
// 2".
void addNote(LevelTally& tally, const std::string& note) {
  tally.note += (tally.note.empty() ? "" : ", ") + note;
}

}  // namespace

// A won level reads like "arena level 2: won in 41.50 s, falls 1, kills 6 (attempt 2)"; a level
// not played shows only its name and the note.
std::string LevelReport::line() const {
  std::string out = name + ": ";
  if (outcome == Outcome::NotPlayed) return out + "not played" + (tally.note.empty() ? "" : " (" + tally.note + ")");
  out += outcome == Outcome::Won ? "won" : "lost";
  out += " in " + fixed(seconds, 2) + " s, falls " + std::to_string(tally.falls) + ", kills " +
         std::to_string(tally.kills);
  if (!tally.note.empty()) out += " (" + tally.note + ")";
  return out;
}

Bot::Bot(Engine& engine, ScriptedInput& input, BotOptions options, std::ostream& out)
    : engine_(engine), input_(input), options_(options), out_(out), senses_(engine), hands_(input, senses_) {}

// Looks before each frame and once more after the last, so a condition met by the final frame
// still counts. With 0.25 s frames, 1 second allows 4 frames and up to 5 looks. `done` may press
// buttons, as it runs once per frame.
bool Bot::until(double seconds, const std::function<bool()>& done) {
  // Counted in frames: while time stands still (a win panel) game time does not move.
  const auto limit = static_cast<int64_t>(seconds / options_.frameSeconds);
  for (int64_t i = 0; i < limit; ++i) {
    if (done()) return true;
    frame();
  }
  return done();
}

void Bot::frame() {
  engine_.frame(options_.frameSeconds);
  if (frameHook_) frameHook_();
}

void Bot::report(const LevelReport& r) {
  reports_.push_back(r);
  // Flushed line by line, so the levels already finished are on the output even if a later one
  // hangs.
  out_ << r.line() << "\n" << std::flush;
  Log::info("Bot: " + r.line());
}

bool Bot::reachMenu() {
  // Up once something on it can be pressed: the main page, the mode page or the profile.
  return until(40, [&] {
    return senses_.scene() == "Menu" && !senses_.frozen() &&
           (senses_.pressable(kPlayButton) || senses_.shown(kModesPanel) || senses_.shown("Canvas/ProfileInputs"));
  });
}

bool Bot::openModes() {
  // Far enough in the past for the first press to go at once: a clock at 0 gives a difference of
  // 100, well over the 6 s wait.
  double pressedAt = -100;
  return until(40, [&] {
    if (senses_.scene() != "Menu") return false;
    if (senses_.shown(kModesPanel)) return true;
    const double now = engine_.clock().realTime;
    // A tap that returns false leaves pressedAt alone, so the button is tried again on the next
    // frame instead of 6 s later.
    if (now - pressedAt > kMenuPressEvery && hands_.tap(kPlayButton)) pressedAt = now;
    return false;
  });
}

// Presses `card` until one of `scenes` is current and returns that scene's name, or nullopt when
// the mode page or the scene does not come in time. While some other scene is current, such as one
// in between, it waits without pressing.
std::optional<std::string> Bot::enterMode(const std::string& card, const std::vector<std::string>& scenes) {
  if (!openModes()) return std::nullopt;
  double pressedAt = -100;
  std::string reached;
  bool ok = until(30, [&] {
    const std::string scene = senses_.scene();
    for (const std::string& s : scenes)
      if (scene == s) {
        reached = s;
        return true;
      }
    if (scene != "Menu") return false;
    const double now = engine_.clock().realTime;
    if (now - pressedAt > kMenuPressEvery && hands_.tap(card)) pressedAt = now;
    return false;
  });
  if (!ok) return std::nullopt;
  // The scene's first frames: the level places its player and enemies.
  until(0.2, [] { return false; });
  return reached;
}

// Goes from the mode page to the course card, the level's button and Next, one press per look,
// until the Game scene is current.
bool Bot::enterCourseLevel(int level) {
  if (!openModes()) return false;
  double pressedAt = -100;
  bool picked = false;
  return until(40, [&] {
    if (senses_.scene() == "Game") return true;
    if (senses_.scene() != "Menu") return false;
    const double now = engine_.clock().realTime;
    // Presses of the card and of Next are kept 3 s apart, half the usual wait.
    if (now - pressedAt < kMenuPressEvery / 2) return false;
    if (senses_.shown("Canvas/LevelsPanel")) {
      if (!picked) {
        // Picking a level does not touch pressedAt, so Next can be pressed on the very next frame.
        // `picked` stays true from then on, and a repeated Next does not pick again.
        picked = hands_.tap("Canvas/LevelsPanel/Level" + std::to_string(level));
      } else if (hands_.tap("Canvas/LevelsPanel/NextButton")) {
        pressedAt = now;
      }
    } else if (hands_.tap(kCourseCard)) {
      pressedAt = now;
    }
    return false;
  });
}

LevelReport Bot::play(Plan& plan) {
  LevelReport r;
  r.name = plan.name();
  steering_.reset();
  hands_.letGo();
  BotContext ctx{senses_, hands_, steering_, r.tally, options_.frameSeconds, 0};
  const double startedAt = senses_.time();
  plan.start(ctx);
  PlanState state = PlanState::Running;
  const std::string scene = senses_.scene();
  // There are two limits. The plan's own is measured on senses_.time(); until() counts frames up
  // to four times as long, which ends a level whose time stands still. A limit of 60 allows at
  // most 240 s worth of frames.
  until(plan.timeLimit() * 4, [&] {
    ctx.elapsed = senses_.time() - startedAt;
    // Tested before the step, so a win that shows only after the limit still counts as timed out.
    if (ctx.elapsed > plan.timeLimit()) {
      state = PlanState::Lost;
      r.tally.note = "timed out";
      return true;
    }
    state = plan.step(ctx);
    return state != PlanState::Running;
  });
  // Still running here means that the frames ran out before the plan's own limit was reached.
  if (state == PlanState::Running) {
    state = PlanState::Lost;
    r.tally.note = "timed out";
  }
  hands_.letGo();
  r.seconds = senses_.time() - startedAt;
  r.outcome = state == PlanState::Won ? LevelReport::Outcome::Won : LevelReport::Outcome::Lost;
  return r;
}

// Without home buttons the plan is taken to end at the menu by itself. Otherwise the first button
// in the list that takes a tap is pressed, at least 1 s after the last, so the order matters: the
// arena lists Pause last, to be pressed only when no home button can be.
bool Bot::leave(Plan& plan) {
  const std::vector<std::string> buttons = plan.homeButtons();
  if (buttons.empty()) return reachMenu();
  double pressedAt = -100;
  return until(60, [&] {
    if (senses_.scene() == "Menu" && !senses_.frozen()) return true;
    const double now = engine_.clock().realTime;
    if (now - pressedAt < 1) return false;
    for (const std::string& b : buttons)
      if (hands_.tap(b)) {
        pressedAt = now;
        // A pause first, then its home button: the next press waits for the panel.
        break;
      }
    return false;
  });
}

// True when there is no tutorial to play, or when it was won and the menu came back. The report
// goes out before leaving, so a failed way back shows only in the return value.
bool Bot::playTutorialIfAsked(const std::string& scene) {
  if (scene != "Tutorial") return true;
  TutorialPlan tutorial;
  LevelReport r = play(tutorial);
  report(r);
  if (r.outcome != LevelReport::Outcome::Won) return false;
  return leave(tutorial);
}

// Returns 0 when everything asked for was won and 1 otherwise. A failure at the menu, the profile
// or the tutorial ends the run at once, as the levels lie behind them.
int Bot::run() {
  if (!reachMenu()) {
    out_ << "start: the menu did not come up\n";
    return 1;
  }
  if (senses_.shown("Canvas/ProfileInputs")) {
    ProfilePlan profile("Bodkin", "12", 2);
    LevelReport r = play(profile);
    report(r);
    if (r.outcome != LevelReport::Outcome::Won) return 1;
  }

  // The tutorial comes first whichever mode is picked: the first entry of a mode plays it.
  bool ok = true;
  // A `levels` of 0 plays them all, and a number above the total is cut down to it.
  const int arenaLevels = options_.levels ? std::min(options_.levels, kArenaLevels) : kArenaLevels;
  const int courseLevels = options_.levels ? std::min(options_.levels, kCourseLevels) : kCourseLevels;
  // From an empty data folder the first press on a mode card opens the tutorial.
  auto tutorialFirst = [&]() -> bool {
    // The gameplay scenes are listed so that a game already past its tutorial is noticed on
    // arrival, not after the 30 s wait; landing in one counts as a failure here.
    auto scene = enterMode(kArenaCard, {"Tutorial", "Gameplay1", "Gameplay2"});
    return scene && *scene == "Tutorial" && playTutorialIfAsked(*scene);
  };
  if (!tutorialFirst()) {
    out_ << "tutorial: could not be played through\n";
    return 1;
  }
  if (options_.tutorialOnly) return 0;

  if (options_.arena) {
    bool stopped = false;
    // The arena card takes no level number: the game decides which level opens. The count here
    // matches it only while each level is won, so after a loss the rest are reported without being
    // played.
    for (int level = 1; level <= arenaLevels; ++level) {
      if (stopped) {
        LevelReport r;
        r.name = "arena level " + std::to_string(level);
        r.tally.note = "an earlier level was not won";
        report(r);
        continue;
      }
      LevelReport last;
      // Only the last attempt is reported. A win ends the attempts, and so does a failed way back,
      // because the next attempt has to start from the menu.
      for (int attempt = 1; attempt <= kArenaAttempts; ++attempt) {
        ArenaPlan plan(level);
        auto scene = enterMode(kArenaCard, {"Gameplay1", "Gameplay2"});
        if (!scene) {
          last.name = plan.name();
          last.outcome = LevelReport::Outcome::Lost;
          last.tally.note = "the arena did not open";
          break;
        }
        last = play(plan);
        if (attempt > 1) addNote(last.tally, "attempt " + std::to_string(attempt));
        const bool home = leave(plan);
        if (!home) {
          addNote(last.tally, "no way back to the menu");
          last.outcome = LevelReport::Outcome::Lost;
        }
        if (last.outcome == LevelReport::Outcome::Won || !home) break;
      }
      report(last);
      if (last.outcome != LevelReport::Outcome::Won) {
        ok = false;
        stopped = true;
      }
    }
  }

  if (options_.course) {
    // Course levels are picked by number, so one that is lost or has no plan does not stop those
    // after it, unlike in the arena.
    for (int level = 1; level <= courseLevels; ++level) {
      std::unique_ptr<Plan> plan = makeCoursePlan(level);
      if (!plan) {
        LevelReport r;
        r.name = "course level " + std::to_string(level);
        r.tally.note = "no plan for it";
        report(r);
        ok = false;
        continue;
      }
      if (!enterCourseLevel(level)) {
        LevelReport r;
        r.name = plan->name();
        r.outcome = LevelReport::Outcome::Lost;
        r.tally.note = "the level did not open";
        report(r);
        ok = false;
        continue;
      }
      LevelReport r = play(*plan);
      // A win counts only if the menu can be reached again.
      if (!leave(*plan)) {
        addNote(r.tally, "no way back to the menu");
        r.outcome = LevelReport::Outcome::Lost;
      }
      report(r);
      if (r.outcome != LevelReport::Outcome::Won) ok = false;
    }
  }
  for (const LevelReport& r : reports_)
    if (r.outcome != LevelReport::Outcome::Won) ok = false;
  return ok ? 0 : 1;
}

// Returns 1 if the arena cannot be reached, otherwise 0 after `frames` frames, whatever the
// fights' results. Counting starts once the arena is open, and `sample` gets the count after each
// frame.
int Bot::soak(int64_t frames, const std::function<void(int64_t)>& sample) {
  if (!reachMenu()) return 1;
  if (senses_.shown("Canvas/ProfileInputs")) {
    ProfilePlan profile("Bodkin", "12", 2);
    play(profile);
  }
  auto scene = enterMode(kArenaCard, {"Tutorial", "Gameplay1", "Gameplay2"});
  if (scene && *scene == "Tutorial") {
    if (!playTutorialIfAsked(*scene)) return 1;
    scene = enterMode(kArenaCard, {"Gameplay1", "Gameplay2"});
  }
  if (!scene) return 1;
  const int64_t first = engine_.clock().frame;
  FightRoutine fight;
  LevelTally tally;
  BotContext ctx{senses_, hands_, steering_, tally, options_.frameSeconds, 0};
  double pressedAt = -100;
  while (engine_.clock().frame - first < frames) {
    const double now = engine_.clock().realTime;
    // Next after a win and Restart after a loss keep the arena going.
    if (senses_.shown("Canvas/WinPanel") || senses_.shown("Canvas/GameOverPanel")) {
      hands_.letGo();
      fight.reset();
      // Either panel may be the one showing: Restart is tried when the tap on Next returns false.
      if (now - pressedAt > kMenuPressEvery &&
          (hands_.tap("Canvas/WinPanel/WinPanelCard/Next") || hands_.tap("Canvas/GameOverPanel/GameOverPanelCard/Restart")))
        pressedAt = now;
    } else if (senses_.scene() == "Gameplay1" || senses_.scene() == "Gameplay2") {
      if (!fight.step(ctx)) hands_.stop();
    }
    frame();
    sample(engine_.clock().frame - first);
  }
  return 0;
}

namespace {

// Counts what the game reports as wrong while the bot plays.
class ProblemCounter : public LogSink {
 public:
  // Counts only while it exists, so it has to stay in scope until the totals are read.
  ProblemCounter() { Log::addSink(this); }
  ~ProblemCounter() override { Log::removeSink(this); }
  void write(const LogLine& line) override {
    if (line.level == LogLevel::Error) ++errors;
    if (line.level == LogLevel::Warning) ++warnings;
  }
  int errors = 0;
  int warnings = 0;
};

// Resident memory of this process in kilobytes; 0 where the system does not say.
long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // The second number in statm is resident pages: 500 pages of 4096 bytes give 500 * 4 = 2000 KB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

// Returns 2 when the data folder, the assets or the trace file cannot be used, 1 when the start
// scene, a level, the soak or writing the trace fails, and 0 otherwise.
int runBot(const CommandLine& cl, std::ostream& out, std::ostream& errors) {
  BotOptions options;
  // An empty `only` turns on both modes and "arena" just the arena. The tutorial has no switch, as
  // it comes before either mode.
  options.tutorialOnly = cl.only == "tutorial";
  options.arena = cl.only.empty() || cl.only == "arena";
  options.course = cl.only.empty() || cl.only == "course";
  options.levels = cl.levels;
  options.soakFrames = cl.soak;

  Scenario scenario;  // no steps: the bot plays the frames itself
  scenario.start = 0;
  // With no seed given, 1 is used, so such runs share the same seed.
  scenario.seed = cl.seed.value_or(1);
  scenario.frame = options.frameSeconds;

  // The bot's reports number the levels from a first start; a folder with a store in it
  // would have it play whatever that store holds under those names.
  if (!cl.dataDir.empty()) {
    std::error_code ec;
    if (std::filesystem::exists(cl.dataDir, ec) && !std::filesystem::is_empty(cl.dataDir, ec)) {
      errors << "bot: the data folder " << cl.dataDir << " is not empty; the bot starts from an empty one\n";
      return 2;
    }
  }
  QuietConsole quiet;
  HeadlessGame game;
  std::string error;
  const std::string assets = cl.assetsDir.empty() ? defaultAssetsDir() : cl.assetsDir;
  if (!game.openAssets(assets, error)) {
    errors << error << "\n";
    return 2;
  }
  std::ofstream file;
  if (!openTraceFile(cl, file, errors)) return 2;
  // Without --trace the trace is not kept; a long soak would otherwise hold it all.
  struct NullBuffer : std::streambuf {
    // Returning the character tells the stream that the write worked, so it stays good while
    // everything is dropped.
    int overflow(int c) override { return c; }
  } nullBuffer;
  std::ostream nowhere(&nullBuffer);
  std::ostream& trace = cl.trace.empty() ? nowhere : file;
  ScenarioRunner runner(scenario, game.engine(), game.input(), trace, errors);
  runner.listen();
  // In place before the data is opened, so errors logged from there on count too.
  ProblemCounter problems;
  // An empty --data-dir: the store is kept in memory, a first start every time.
  if (!game.openData(cl.dataDir, error)) {
    errors << error << "\n";
    return 2;
  }
  HeadlessServices outside(game.engine(), cl.dataDir, assets, cl.remoteConfig);

  if (!runner.open()) {
    errors << "bot: the start scene did not load\n";
    return 1;
  }
  Bot bot(game.engine(), game.input(), options, out);
  // The runner gathers lines for expects; the bot has none.
  bot.setFrameHook([&runner, n = 0]() mutable {
    // Dropping them every 500 frames keeps them from piling up and showing as growth in the soak's
    // memory figures.
    if (++n % 500 == 0) runner.forgetWindow();
  });
  int status = 0;
  if (options.soakFrames > 0) {
    long at10k = 0, atEnd = 0;
    // A soak shorter than 10'000 frames takes both readings at its last frame, so the ratio then
    // says nothing about growth.
    const int64_t early = std::min<int64_t>(10'000, options.soakFrames);
    status = bot.soak(options.soakFrames, [&](int64_t frame) {
      if (frame == early) at10k = residentKilobytes();
      if (frame == options.soakFrames) atEnd = residentKilobytes();
    });
    out << "memory at frame " << early << ": " << at10k << " KB\n";
    out << "memory at frame " << options.soakFrames << ": " << atEnd << " KB\n";
    // 200000 KB early and 210000 KB at the end print 1.0500; without an early reading it prints
    // 0.0000 instead of dividing by zero.
    out << "ratio: " << fixed(at10k ? static_cast<double>(atEnd) / static_cast<double>(at10k) : 0, 4) << "\n";
    out << "error lines: " << problems.errors << "\n";
    // One error line fails the soak. Warnings and the memory ratio do not change the status.
    if (problems.errors) status = 1;
  } else {
    status = bot.run();
    for (const LevelReport& r : bot.reports())
      if (r.outcome != LevelReport::Outcome::Won) errors << "bot: not won: " << r.name << "\n";
  }
  runner.close();
  // Buffered output can fail as late as this flush, so the stream is tested only after it.
  trace.flush();
  if (!cl.trace.empty() && !trace) {
    errors << "writing the trace failed\n";
    return 1;
  }
  return status;
}

}  // namespace rr
