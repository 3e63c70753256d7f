#pragma once
// A plan plays one level (or one page of the menu) the way a player would: each frame it
// looks (Senses), decides and acts (Hands), and says whether the level is still on, won
// or lost. The bot calls start() once the level's scene is on the screen, then step()
// every frame before the engine runs it. See docs/bot.md, "Writing a plan".
#include <memory>
#include <string>
#include <vector>

#include "app/bot/hands.h"
#include "app/bot/senses.h"
#include "app/bot/steering.h"

namespace rr {

enum class PlanState { Running, Won, Lost };

// What a level's report line says besides the outcome.
struct LevelTally {
  int falls = 0;
  int kills = 0;
  std::string note;  // why it was lost, or anything worth a word
};

struct BotContext {
  Senses& senses;
  Hands& hands;
  Steering& steering;
  LevelTally& tally;
  double frameSeconds = 0.02;
  // Game seconds since the plan started.
  double elapsed = 0;
};

class Plan {
 public:
  virtual ~Plan() = default;
  // "arena level 1", "course level 3", "tutorial": names the level in the report.
  virtual std::string name() const = 0;
  virtual void start(BotContext&) {}
  virtual PlanState step(BotContext& ctx) = 0;
  // Game seconds after which the level counts as lost; the plan's own watch may end it
  // sooner.
  virtual double timeLimit() const { return 240; }
  // Buttons that lead back to the menu once the level is over, tried in order (the first
  // one that a finger can press is pressed). The bot then waits for the menu.
  virtual std::vector<std::string> homeButtons() const { return {}; }
};

}  // namespace rr
