#pragma once
// A level of the enemy arena: fight whoever comes until the win panel shows. Lost on the
// game-over panel, or when nobody is left to fight and still no win shows.
#include "app/bot/fight.h"
#include "app/bot/plan.h"

namespace rr {

class ArenaPlan : public Plan {
 public:
  // `level` counts from 1, as the menu's level numbers do.
  explicit ArenaPlan(int level) : level_(level) {}
  std::string name() const override { return "arena level " + std::to_string(level_); }
  void start(BotContext& ctx) override;
  PlanState step(BotContext& ctx) override;
  std::vector<std::string> homeButtons() const override;

  // Seconds with no enemy standing and no win after which the level is given up.
  static constexpr double kNobodyLeftSeconds = 20;

 private:
  int level_;
  FightRoutine fight_;
  FallWatch falls_;
  KillWatch kills_;
  double nobodySince_ = -1;
};

}  // namespace rr
