#pragma once
// The bot's fight: walk round to the view's side of the nearest enemy still standing (the
// body faces where the view looks), reach for it with both arms and punch; once a hit shows
// on its health bar, throw it; again until it is down. The tutorial's way: the jab alone,
// a step back after each hit.
// Closed loop: it looks at the positions every frame and only the rhythm of the presses
// is timed, so a slower or faster enemy does not throw it off.
#include <string>

#include "app/bot/senses.h"

namespace rr {
class Object;
}

namespace rr {

struct BotContext;

class FightRoutine {
 public:
  struct Tuning {
    float engage = 2.5f;      // metres ahead at which the arms go up
    float closeIn = 1.0f;     // the spot this far in front of the enemy
    float contact = 0.5f;     // walks on into it until it is this near ahead
    float sideways = 0.4f;    // an enemy this far to the side is not in front
    double holdSeconds = 3;   // arms up this long with no hit landed before letting go
    // A hit landed: the throw this soon after; below 0, no early throw (the tutorial's
    // yard has no edge to throw over, and a dummy thrown out of it is gone).
    double throwAfterHit = 0.3;
    // Both arms up, so the hands grab what they hit; without, the punch's jab alone, and
    // the body steps back after each hit for the next contact.
    bool arms = true;
    double backOff = 0.5;  // seconds of stepping back after a jab landed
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
  Object* held_ = nullptr;  // the enemy the arms went up for
  float heldHealth_ = 0;    // its health bar then
  double hitAt_ = -1;
};

}  // namespace rr
