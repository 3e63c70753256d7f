#pragma once
// The bot's fight: walk up to the nearest enemy still standing, reach for it with both
// arms, punch, and after a while throw whatever the hands hold; again until it is down.
// Closed loop: it looks at the positions every frame and only the rhythm of the presses
// is timed, so a slower or faster enemy does not throw it off.
#include <string>

#include "app/bot/senses.h"

namespace rr {

struct BotContext;

class FightRoutine {
 public:
  struct Tuning {
    float engage = 2.4f;      // metres at which the arms go up
    float closeIn = 1.1f;     // nearer than this the body stands still
    double holdSeconds = 3;   // arms up this long before the throw
    double punchEvery = 1.2;  // a new punch while the arms are up
    double restSeconds = 0.4; // after a throw, before the arms go up again
  };

  FightRoutine() = default;
  explicit FightRoutine(Tuning tuning) : tuning_(tuning) {}

  // One frame against the enemies under `group`. False when no enemy is left standing
  // (the stick is centred and the arms let go).
  bool step(BotContext& ctx, const std::string& group = "Enemies");
  // Arms down and nothing pressed: a new level or scene.
  void reset();
  bool armsUp() const { return armsUp_; }

 private:
  enum class Phase { Idle, Raise, Hold, Rest };
  void lower(BotContext& ctx);

  Tuning tuning_;
  Phase phase_ = Phase::Idle;
  bool armsUp_ = false;
  int raiseStep_ = 0;
  double phaseAt_ = 0;
  double punchedAt_ = 0;
};

}  // namespace rr
