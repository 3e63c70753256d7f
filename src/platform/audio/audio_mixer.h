#pragma once
// A tree of mixer groups, each with a volume in decibels, and named exposed parameters
// that set a group's volume ("Sound", "Music"). 0 dB is unity and -80 dB is silence.
// As an asset ("audio/GameMixer.json") it is shared: every reference to the file gets the
// same mixer, so the settings and the sources of every scene meet in one place.
//
//   {"groups": [{"name": "Master"},
//               {"name": "Sound", "parent": "Master", "exposedVolume": "Sound"},
//               {"name": "Music", "parent": "Master", "exposedVolume": "Music", "volume": 0}]}
//
// The first group is the master and has no parent; every other group names an earlier
// one. Volumes are read by the mixing thread, so they are atomics.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rr {

class AudioMixer {
 public:
  static std::string assetKind() { return "AudioMixer"; }
  static constexpr float kMinDecibels = -80.0f;  // and below: silent
  static constexpr float kMaxDecibels = 20.0f;

  struct GroupSpec {
    std::string name;
    std::string parent;         // empty only for the first group
    std::string exposedVolume;  // parameter name, or empty
    float volume = 0;           // dB
  };
  // std::invalid_argument for a malformed tree (duplicate names, unknown parents, ...).
  explicit AudioMixer(const std::vector<GroupSpec>& groups);

  static std::shared_ptr<AudioMixer> fromText(std::string_view text, const std::string& name, std::string& error);

  // Sets an exposed parameter, clamped to -80..20 dB. False for an unknown name or a value
  // that is not a number; nothing changes then.
  bool setFloat(std::string_view name, float decibels);
  // False for an unknown name; `decibels` is left alone then.
  bool getFloat(std::string_view name, float& decibels) const;
  std::vector<std::string> exposedParameters() const;

  // -1 when there is no such group.
  int findGroup(std::string_view name) const;
  int groupCount() const { return static_cast<int>(groups_.size()); }
  const std::string& groupName(int group) const { return groups_[group].name; }
  // Linear gain of a group with all its parents; 0 at or below -80 dB anywhere on the way.
  float groupGain(int group) const;

  static float decibelsToGain(float decibels);

 private:
  struct Group {
    std::string name;
    int parent = -1;
    std::string exposed;
    std::unique_ptr<std::atomic<float>> volume;
  };
  std::vector<Group> groups_;
};

}  // namespace rr
