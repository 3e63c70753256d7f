#pragma once
// Eases its object's local position or local scale from where it is to `to` over
// `duration` seconds, stepped with the frame (game time, or real time when asked), then
// calls `onComplete`. A second tween of the same property on the object takes over: the
// first one stops where it is. Tweens made with `scale` or `move` remove themselves when
// done or stopped (hold a Ref to ask about one later); one placed in scene data stays and
// can be played again.
//
//   Tween::scale(button, {1.05f, 1.05f, 1.05f}, 0.5f, Ease::OutQuad, [] { ... });
#include <functional>

#include "core/component.h"
#include "core/math.h"

namespace rr {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

// The eased fraction for a time fraction `t` (clamped to [0, 1]); 0 at 0 and 1 at 1.
// OutBack passes the target a little before it settles.
float eased(Ease ease, float t);

enum class TweenProperty { LocalPosition, LocalScale };

class Tween : public Component {
 public:
  TweenProperty property = TweenProperty::LocalScale;
  Vec3 to{1, 1, 1};
  float duration = 0.5f;  // seconds; 0 or less reaches `to` at the next frame step
  Ease ease = Ease::OutQuad;
  bool unscaledTime = false;  // real time: runs on while the game is paused
  bool playOnStart = false;
  bool removeWhenDone = false;
  std::function<void()> onComplete;  // set by code; called once per completed play

  // Starts again from the current value.
  void Play();
  // Leaves the value where it is; `onComplete` is not called.
  void Stop();
  bool isPlaying() const { return playing_; }

  // New self-removing tweens on `target`, already playing.
  static Tween* scale(Object& target, Vec3 to, float duration, Ease ease = Ease::OutQuad,
                      std::function<void()> onComplete = {});
  static Tween* move(Object& target, Vec3 to, float duration, Ease ease = Ease::OutQuad,
                     std::function<void()> onComplete = {});

 protected:
  void onFirstFrame() override;
  void onFrame() override;

 private:
  static Tween* make(Object& target, TweenProperty property, Vec3 to, float duration, Ease ease,
                     std::function<void()> onComplete);
  Vec3 value() const;
  void apply(Vec3 v);

  Vec3 from_{};
  float elapsed_ = 0;
  bool playing_ = false;
};

}  // namespace rr
