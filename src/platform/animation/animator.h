#pragma once
// Plays an animator controller (animator_controller.h) on the skeleton under its object:
// each bone a clip names is found by name (or path) below the animator's object, and each
// frame the layers' poses are blended and written to those bones' local rotations (and
// positions, where clips key them). The AnimationSystem steps every live animator after
// the frame steps and before the after-frame steps, by game time (or real time when
// `unscaledTime` is set).
//
// Bones start each frame from the pose they had when the animator bound to them, so a
// bone that no layer animates this frame goes back to that rest pose.
//
// play(state) without a time keeps the state's time when it is already the layer's
// current state and starts it from 0 otherwise; with a time it jumps there. Normalised
// time counts passes: a looping state at 2.25 is a quarter into its third pass; a state
// that does not loop stops at 1 (and at 0 when played backwards).
//
// Events of the clips of a state (of a blend tree: of its heaviest clip) call an operation
// by name on every component of the animator's object that has it, enabled or not, once
// each time the state's time passes the event: also when a frame jumps over it, again on
// every pass of a loop, and at the very end of a clip that does not loop. They are called
// after the frame's pose is written.
//
// Unknown parameters, states and layers are reported once each (a warning) and change
// nothing; reads of them give 0 / false / "".
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animation_clip.h"
#include "animation/animator_controller.h"
#include "core/component.h"
#include "core/handle.h"
#include "core/math.h"
#include "scene/asset_ref.h"

namespace rr {

class Animator : public Component {
 public:
  AssetRef<AnimatorController> controller;
  bool unscaledTime = false;

  // "No time given" for play(): keep the time of a state that is already playing.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name);
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name);
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool hasParameter(std::string_view name);

  int layerCount();
  int getLayerIndex(std::string_view name);  // -1 when there is none
  void setLayerWeight(int layer, float weight);  // clamped to 0..1
  float getLayerWeight(int layer);

  // Plays `state` on `layer`, or on the first layer that has it when `layer` is -1.
  void play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  bool hasState(int layer, std::string_view state);
  std::string getCurrentStateName(int layer);
  float getCurrentNormalizedTime(int layer);
  bool isInState(int layer, std::string_view state);
  // During a cross-fade the current state is the one being left.
  bool isInTransition(int layer);
  std::string getNextStateName(int layer);

  // Advances by `delta` seconds, writes the pose, then calls the events passed.
  void step(float delta);

  // Bound bones (null where none was found), in the controller's bone order.
  const std::vector<Ref<Object>>& boundBones() { return bones_; }

  // Operations for scene bindings and scenarios.
  void Play(const std::string& state) { play(state); }
  void SetTrigger(const std::string& name) { setTrigger(name); }

 protected:
  void onEnabled() override;

 private:
  struct Playing {
    int state = -1;
    float time = 0;  // normalised
  };
  struct LayerRun {
    Playing current;
    Playing next;               // state -1: no cross-fade
    float fadeElapsed = 0;      // seconds
    float fadeDuration = 0;
    float weight = 1;
  };
  struct BonePose {
    Quat rotation;
    Vec3 position;
  };
  struct PendingEvent {
    const AnimationClip::Event* event;
    const AnimationClip* clip;
  };
  struct Param {
    float f = 0;
    int i = 0;
    bool b = false;
  };

  // Loads the controller when it is new or changed; false when there is none to play.
  bool ready();
  void resetRun();
  void bind();
  int parameterIndex(std::string_view name, AnimatorController::ParameterType type, const char* use);
  bool checkLayer(int layer);
  void warnOnce(const std::string& key, const std::string& text);
  float parameterValue(int index) const;
  bool conditionsHold(const AnimatorController::Transition& t) const;
  void consumeTriggers(const AnimatorController::Transition& t);
  const AnimatorController::Transition* chooseTransition(int layer);
  void advance(int layer, Playing& p, float delta, bool fireEvents);
  float stateSpeed(const AnimatorController::State& s) const;
  float stateLength(const AnimatorController::State& s);
  void motionWeights(const AnimatorController::Motion& m, std::vector<float>& out) const;
  // Samples a state into `pose` on the bones it animates, setting `touched`.
  void sample(const AnimatorController::State& s, float normalizedTime, std::vector<BonePose>& pose,
              std::vector<uint8_t>& touched);
  void fireEvents();

  std::shared_ptr<const AnimatorController> ctrl_;
  std::string loadedPath_;
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  std::vector<Ref<Object>> bones_;
  std::vector<BonePose> rest_;
  bool bound_ = false;
  std::set<std::string> warned_;
  std::vector<PendingEvent> pending_;
  std::vector<uint8_t> movesPosition_;
  // Scratch kept between frames so a step does not allocate.
  std::vector<BonePose> pose_, fromPose_, toPose_;
  std::vector<uint8_t> touchedFrom_, touchedTo_;
  std::vector<float> weights_, rotWeight_, posWeight_;
};

}  // namespace rr
