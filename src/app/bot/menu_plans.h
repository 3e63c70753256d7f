#pragma once
// Plans for the pages around the levels: the profile the first start asks for, and the
// tutorial, step by step as its cards ask.
#include <string>

#include "app/bot/fight.h"
#include "app/bot/plan.h"

namespace rr {

// Name and age, an avatar, the congratulations: done when the pages are gone and the
// main menu is up again.
class ProfilePlan : public Plan {
 public:
  ProfilePlan(std::string name, std::string age, int avatar) : name_(std::move(name)), age_(std::move(age)), avatar_(avatar) {}
  std::string name() const override { return "menu profile"; }
  PlanState step(BotContext& ctx) override;
  double timeLimit() const override { return 60; }

 private:
  std::string name_, age_;
  int avatar_ = 0;
  bool picked_ = false;
  double tappedAt_ = -100;
};

// Reads which step card is up and does what it asks; the practice enemy of the last step
// is beaten with the fight routine. Won when the end panel shows.
class TutorialPlan : public Plan {
 public:
  static FightRoutine::Tuning tutorialFight() {
    FightRoutine::Tuning t;
    t.throwAfterHit = -1;
    t.arms = false;
    return t;
  }
  std::string name() const override { return "tutorial"; }
  void start(BotContext& ctx) override;
  PlanState step(BotContext& ctx) override;
  double timeLimit() const override { return 180; }
  std::vector<std::string> homeButtons() const override { return {"TutorialCanvas/EndPanel/EndCard/ContinueButton"}; }

 private:
  // The step whose card is up; -1 for none.
  int currentStep(const Senses& see) const;

  FightRoutine fight_{tutorialFight()};
  KillWatch kills_;
  int step_ = -1;
  double stepSince_ = 0;
  double actedAt_ = -100;
  int acted_ = 0;
};

}  // namespace rr
