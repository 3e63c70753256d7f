#pragma once
// What an animator plays: parameters, layers of states, and the transitions between
// them. Controllers are data files under assets/animation/, named NAME.controller.json:
//
//   {"parameters": [{"name": "Speed", "type": "float", "default": 0},
//                   {"name": "attack", "type": "bool"}, {"name": "AttackIndex", "type": "int"},
//                   {"name": "Hit", "type": "trigger"}],
//    "layers": [
//      {"name": "Base", "weight": 1, "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "clip": "animation/Idle.json"},
//         {"name": "Move", "blend1d": {"parameter": "Speed",
//            "motions": [{"clip": "animation/Walk.json", "threshold": 0},
//                        {"clip": "animation/Run.json", "threshold": 1}]}},
//         {"name": "Strafe", "blend2d": {"x": "Horizontal", "y": "Vertical",
//            "motions": [{"clip": "animation/Idle.json", "position": [0, 0]}, ...]}},
//         {"name": "Open", "clip": "animation/Door.json", "speedParameter": "DoorSpeed",
//          "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0.1,
//                           "conditions": [{"parameter": "attack", "is": false}]}]},
//         {"name": "Empty"}],
//       "anyStateTransitions": [{"to": "Move", "conditions": [{"parameter": "Hit"}]}]},
//      {"name": "Arms", "weight": 0, "mask": ["UpperArmL", "LowerArmL", "HandL"], "states": [...]}]}
//
// Layers override the ones below them by their weight, and only on the bones in their
// mask (no mask: every bone) that their current state animates. A state holds one clip,
// a 1D or a 2D blend tree (blend_weights.h), or nothing. Its speed is `speed` times the
// value of `speedParameter` (a float) when given; a negative speed plays backwards.
// Conditions: bool {"is": true|false}; int {"equals"|"notEquals"|"greater"|"less": n};
// float {"greater"|"less": x}; trigger {} (consumed when its transition is taken).
// A transition needs conditions, an exit time (normalised time of the state it leaves),
// or both; `duration` is a cross-fade in seconds and `offset` the normalised time the
// target starts at. Any-state transitions are tried first and never lead to the state
// already playing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace rr {

class AnimationClip;
class ReadContext;

class AnimatorController {
 public:
  static std::string assetKind() { return "AnimatorController"; }

  enum class ParameterType { Float, Int, Bool, Trigger };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
  };

  // A clip inside a state, with where the bones of its tracks sit in `bones()`.
  struct ClipUse {
    std::shared_ptr<const AnimationClip> clip;
    std::vector<int> trackBones;  // per track of the clip: index into bones()
    float threshold = 0;          // 1D blends
    Vec2 position;                // 2D blends
  };
  enum class MotionKind { None, Clip, Blend1D, Blend2D };
  struct Motion {
    MotionKind kind = MotionKind::None;
    int parameterX = -1;  // 1D: the parameter; 2D: the horizontal one
    int parameterY = -1;  // 2D: the vertical one
    std::vector<ClipUse> clips;
    std::vector<float> thresholds;  // 1D, per clip
    std::vector<Vec2> positions;    // 2D, per clip
    bool loop = false;
  };

  enum class ConditionMode { If, IfNot, Equals, NotEquals, Greater, Less, Trigger };
  struct Condition {
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int target = -1;  // state index in the layer
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;  // seconds
    float offset = 0;    // normalised time the target starts at
  };
  struct State {
    std::string name;
    Motion motion;
    float speed = 1;
    int speedParameter = -1;
    std::vector<Transition> transitions;
  };
  struct Layer {
    std::string name;
    float weight = 1;
    std::vector<bool> mask;  // per bone of bones(); empty: every bone
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultState = 0;
  };

  const std::vector<Parameter>& parameters() const { return parameters_; }
  const std::vector<Layer>& layers() const { return layers_; }
  // Every bone any clip of the controller animates, by the name or path its tracks use.
  const std::vector<std::string>& bones() const { return bones_; }
  const std::string& name() const { return name_; }

  int findParameter(std::string_view name) const;
  int findState(int layer, std::string_view name) const;

  // Reads a controller and the clips it names; nullptr with `error` ("NAME: PATH:
  // MESSAGE") when it or one of its clips is refused.
  static std::shared_ptr<AnimatorController> fromText(std::string_view text, const std::string& name,
                                                      std::string& error);
  static std::shared_ptr<AnimatorController> load(const std::string& assetPath, std::string& error);

 private:
  struct Reader;

  std::string name_;
  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
  std::vector<std::string> bones_;
};

}  // namespace rr
