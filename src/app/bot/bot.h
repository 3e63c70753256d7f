#pragma once
// ragdoll-rumble bot: plays the game from its start scene as a player would, through the
// same input (stick, keys, pointer presses on what is on the screen): the profile, the
// tutorial, the arena's levels, the course's levels, back to the menu after each. One
// line per level on standard output; exit status 0 only when every level played was won.
// docs/bot.md has the options and how to write a plan.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/hands.h"
#include "app/bot/plan.h"
#include "app/bot/senses.h"
#include "app/bot/steering.h"
#include "app/command_line.h"

namespace rr {

class Engine;
class ScriptedInput;

struct BotOptions {
  bool tutorialOnly = false;  // --only tutorial: the profile and the tutorial
  bool arena = true;          // --only arena leaves out the course
  bool course = true;         // --only course leaves out the arena
  int levels = 0;             // --levels N: the first N levels of each mode; 0 all
  int64_t soakFrames = 0;     // --soak N: N frames of arena play, memory at 10,000 and N
  double frameSeconds = 0.02;
};

// What one level came to, as its report line says it.
struct LevelReport {
  std::string name;
  enum class Outcome { Won, Lost, NotPlayed } outcome = Outcome::NotPlayed;
  double seconds = 0;
  LevelTally tally;
  std::string line() const;
};

class Bot {
 public:
  static constexpr int kArenaLevels = 5;
  static constexpr int kCourseLevels = 6;
  static constexpr int kArenaAttempts = 3;

  Bot(Engine& engine, ScriptedInput& input, BotOptions options, std::ostream& out);

  // The whole run; the exit status.
  int run();
  // Arena levels one after another for `frames` frames, Next after each win (Restart after
  // a loss); `sample` is called at every frame with its number.
  int soak(int64_t frames, const std::function<void(int64_t)>& sample);
  const std::vector<LevelReport>& reports() const { return reports_; }
  // Called after every frame the bot runs.
  void setFrameHook(std::function<void()> hook) { frameHook_ = std::move(hook); }

 private:
  // Frames until `done` says so or `seconds` of real time have passed; false on time out.
  bool until(double seconds, const std::function<bool()>& done);
  void frame();
  bool reachMenu();
  bool openModes();
  // Presses the mode's card until its scene (or the tutorial) is up; the scene's name.
  std::optional<std::string> enterMode(const std::string& card, const std::vector<std::string>& scenes);
  bool enterCourseLevel(int level);
  LevelReport play(Plan& plan);
  bool leave(Plan& plan);
  void report(const LevelReport& r);
  bool playTutorialIfAsked(const std::string& scene);

  Engine& engine_;
  ScriptedInput& input_;
  BotOptions options_;
  std::ostream& out_;
  Senses senses_;
  Hands hands_;
  Steering steering_;
  std::vector<LevelReport> reports_;
  std::function<void()> frameHook_;
};

// `bot [--data-dir DIR] [--seed N] [--trace OUT] [--assets DIR] [--only arena|course|tutorial]
// [--levels N] [--soak N]`.
int runBot(const CommandLine& cl, std::ostream& out, std::ostream& errors);

}  // namespace rr
