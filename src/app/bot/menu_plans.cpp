#include "app/bot/menu_plans.h"

#include "core/object.h"

namespace rr {

namespace {
constexpr const char* kNameField = "Canvas/ProfileInputs/ProfileInputsCard/NameField";
constexpr const char* kAgeField = "Canvas/ProfileInputs/ProfileInputsCard/AgeField";
constexpr const char* kSaveInputs = "Canvas/ProfileInputs/ProfileInputsCard/SaveInputs";
constexpr const char* kSaveAvatar = "Canvas/AvatarPanel/AvatarPanelCard/SaveAvatar";
constexpr const char* kCongratsOk = "Canvas/Congrats/CongratsCard/CongratsOk";
// A press takes a frame or two to show; the avatar page's save runs 4 s behind its
// loading overlay. Pressing again sooner would start a second save.
constexpr double kPressAgainAfter = 5;
}  // namespace

PlanState ProfilePlan::step(BotContext& ctx) {
  Senses& see = ctx.senses;
  const double now = see.time();
  const bool ready = now - tappedAt_ >= kPressAgainAfter;
  if (see.shown("Canvas/ProfileInputs")) {
    if (ready && ctx.hands.type(kNameField, name_) && ctx.hands.type(kAgeField, age_) && ctx.hands.tap(kSaveInputs))
      tappedAt_ = now;
    return PlanState::Running;
  }
  if (see.shown("Canvas/AvatarPanel")) {
    if (!picked_) {
      picked_ = ctx.hands.tap("Canvas/AvatarPanel/AvatarPanelCard/Avatar" + std::to_string(avatar_));
      return PlanState::Running;
    }
    if (ready && ctx.hands.tap(kSaveAvatar)) tappedAt_ = now;
    return PlanState::Running;
  }
  if (see.shown("Canvas/Congrats")) {
    ctx.hands.tap(kCongratsOk);
    return PlanState::Running;
  }
  return see.pressable("Canvas/MainMenuPanel/PlayButton") ? PlanState::Won : PlanState::Running;
}

void TutorialPlan::start(BotContext& ctx) {
  fight_.reset();
  kills_.reset();
  step_ = -1;
  stepSince_ = ctx.senses.time();
}

int TutorialPlan::currentStep(const Senses& see) const {
  for (int i = 0; i < 8; ++i)
    if (see.shown("TutorialCanvas/Step" + std::to_string(i) + "Card")) return i;
  return -1;
}

PlanState TutorialPlan::step(BotContext& ctx) {
  Senses& see = ctx.senses;
  Hands& hands = ctx.hands;
  const double now = see.time();
  if (see.shown("TutorialCanvas/EndPanel")) {
    hands.letGo();
    return PlanState::Won;
  }
  if (see.shown("TutorialCanvas/StartPanel")) {
    if (now - actedAt_ > 1 && hands.tap("TutorialCanvas/StartPanel/StartCard/StartButton")) actedAt_ = now;
    return PlanState::Running;
  }
  const int s = currentStep(see);
  if (s != step_) {
    step_ = s;
    stepSince_ = now;
    acted_ = 0;
    actedAt_ = -100;
    hands.stop();
  }
  // A step changes a moment after it is done; an action is repeated only when its card
  // stays up well past that.
  const bool again = now - actedAt_ > 4;
  switch (s) {
    case 0:  // move the stick
      if (acted_ == 0 || again) {
        hands.stick(0, 1);
        actedAt_ = now;
        acted_ = 1;
      } else if (now - actedAt_ > 0.5) {
        hands.stop();
      }
      break;
    case 1: {  // turn the view until it looks along +x and +z
      const Vec3 f = see.viewForward();
      if (!(f.x > -0.1f && f.z > -0.1f)) hands.drag(-8, 0);
      break;
    }
    case 2:  // jump
      if (acted_ == 0 || again) {
        hands.press(Key::Space);
        actedAt_ = now;
        acted_ = 1;
      }
      break;
    case 3:
    case 4:
    case 5:
    case 6:
      // Bend, left hand, right hand, look up: one key each.
      if (acted_ == 0 || again) {
        static constexpr Key keys[] = {Key::C, Key::Q, Key::E, Key::R};
        hands.press(keys[s - 3]);
        actedAt_ = now;
        acted_ = 1;
      }
      break;
    case 7:  // beat the practice enemy
      if (acted_ == 0) {
        // The step starts bent over; a tap of the bend key stands the body up.
        hands.press(Key::C);
        fight_.reset();
        acted_ = 1;
        actedAt_ = now;
      } else if (now - actedAt_ > 0.2) {
        fight_.step(ctx);
      }
      if (auto at = see.bodyPosition()) kills_.update(see.enemies(*at), see);
      ctx.tally.kills = kills_.kills();
      break;
    default: hands.stop(); break;
  }
  return PlanState::Running;
}

}  // namespace rr
