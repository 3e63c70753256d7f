/*
 * Plays an arena level one step per frame: look for an end panel, feed the fall and kill watches,
 * then let the fight routine act. start() clears what an earlier run left in them and in the
 * steering.
 */
#include "app/bot/arena_plan.h"

#include <algorithm>

namespace rr {

void ArenaPlan::start(BotContext& ctx) {
  fight_.reset();
  falls_.reset();
  kills_.reset();
  nobodySince_ = -1;
  ctx.steering.reset();
}

PlanState ArenaPlan::step(BotContext& ctx) {
  Senses& see = ctx.senses;
  if (see.shown("Canvas/WinPanel")) {
    // The return below skips the usual update, so the kills are brought up to date here.
    if (auto at = see.bodyPosition()) kills_.update(see.enemies(*at), see);
    // The screen's own count of enemies down, where it shows one: it has the enemies
    // beaten out of the bot's sight too.
    ctx.tally.kills = see.number("Canvas/Kills/Killed").value_or(kills_.kills());
    ctx.hands.letGo();
    return PlanState::Won;
  }
  if (see.shown("Canvas/GameOverPanel")) {
    ctx.hands.letGo();
    ctx.tally.note = "game over";
    return PlanState::Lost;
  }
  if (auto at = see.bodyPosition()) {
    falls_.update(see.bodyUpright(), at->y, see.time());
    kills_.update(see.enemies(*at), see);
  }
  ctx.tally.kills = kills_.kills();
  ctx.tally.falls = falls_.falls();
  const bool fighting = fight_.step(ctx);
  if (fighting) {
    nobodySince_ = -1;
  } else {
    // The first step without a fight starts the wait and a later fight cancels it: idle from 100
    // s, the level is lost once the time passes 120 s.
    if (nobodySince_ < 0) nobodySince_ = see.time();
    if (see.time() - nobodySince_ > kNobodyLeftSeconds) {
      ctx.tally.note = "nobody left to fight and no win";
      return PlanState::Lost;
    }
  }
  return PlanState::Running;
}

std::vector<std::string> ArenaPlan::homeButtons() const {
  return {"Canvas/WinPanel/WinPanelCard/WinHome", "Canvas/GameOverPanel/GameOverPanelCard/LoseHome",
          "Canvas/PausePanel/PausePanelCard/PauseHome", "Canvas/Pause"};
}

}  // namespace rr
