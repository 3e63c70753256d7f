#pragma once
// A clip: per-bone local rotation (and optionally position) keys over `length` seconds,
// whether it loops, and events that call an operation by name at clip times. Clips are
// data files under assets/animation/:
//
//   {"length": 1.0, "loop": true,
//    "bones": [{"bone": "UpperLegL",
//               "rotations": [{"time": 0, "euler": [-25, 0, 0]},
//                             {"time": 0.5, "rotation": [0, 0, 0, 1]}],
//               "positions": [{"time": 0, "position": [0, 0, 0]}]}],
//    "events": [{"time": 0.4, "operation": "AttackReset"},
//               {"time": 0.2, "operation": "Shout", "string": "hey"}]}
//
// Rotations are sampled with slerp between neighbouring keys, positions linearly. A
// looping clip whose keys do not reach both ends wraps from its last key to its first,
// so a cycle need not repeat its first key at the end.
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/math.h"

namespace rr {

class ReadContext;

class AnimationClip {
 public:
  static std::string assetKind() { return "AnimationClip"; }

  struct RotationKey {
    float time;
    Quat value;
  };
  struct PositionKey {
    float time;
    Vec3 value;
  };
  struct Track {
    std::string bone;  // a name under the animator's object, or a path "Chest/Head"
    std::vector<RotationKey> rotations;
    std::vector<PositionKey> positions;
  };
  // The argument an event hands to its operation; none, int, float or string.
  using EventArg = std::variant<std::monostate, int, float, std::string>;
  struct Event {
    float time;
    std::string operation;
    EventArg arg;
  };

  // Shortest clip accepted: guards the per-frame loop count against hostile files.
  static constexpr float kMinLength = 0.001f;

  float length() const { return length_; }
  bool loop() const { return loop_; }
  const std::vector<Track>& tracks() const { return tracks_; }
  const std::vector<Event>& events() const { return events_; }
  // The name messages use (its asset path).
  const std::string& name() const { return name_; }

  // Pose of one track at `seconds` into the clip (0..length).
  Quat sampleRotation(const Track& track, float seconds) const;
  Vec3 samplePosition(const Track& track, float seconds) const;

  // Reads a clip; nullptr with `error` ("NAME: PATH: MESSAGE") when refused.
  static std::shared_ptr<AnimationClip> fromText(std::string_view text, const std::string& name, std::string& error);
  // Reads an asset path ("animation/Walk.json") without the asset cache.
  static std::shared_ptr<AnimationClip> load(const std::string& assetPath, std::string& error);

 private:
  void read(const void* doc, ReadContext& ctx);

  std::string name_;
  float length_ = 1;
  bool loop_ = false;
  std::vector<Track> tracks_;
  std::vector<Event> events_;
};

}  // namespace rr
