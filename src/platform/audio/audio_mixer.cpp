/*
 * Builds a tree of volume groups from JSON text or a list of specs and works out the linear gain
 * of a place in that tree. Loading goes from the asset loader at the bottom through fromText,
 * which checks the JSON's shape, to the constructor, which checks the tree itself and throws on a
 * breach; fromText turns that exception back into error text. Once built, the list of groups stays
 * fixed and only the atomic volumes change: setFloat stores them, while getFloat and groupGain
 * load them without a lock.
 */
#include "audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "net/json_reader.h"
#include "scene/asset_ref.h"

namespace rr {

AudioMixer::AudioMixer(const std::vector<GroupSpec>& groups) {
  if (groups.empty()) throw std::invalid_argument("a mixer needs at least its master group");
  for (size_t i = 0; i < groups.size(); ++i) {
    const GroupSpec& g = groups[i];
    if (g.name.empty()) throw std::invalid_argument("groups[" + std::to_string(i) + "]: a group needs a name");
    if (findGroup(g.name) >= 0) throw std::invalid_argument("groups[" + std::to_string(i) + "]: duplicate group " + quotedText(g.name));
    Group group;
    group.name = g.name;
    if (i == 0) {
      if (!g.parent.empty()) throw std::invalid_argument("groups[0]: the master group has no parent");
    } else {
      // findGroup sees just the groups added so far, so a parent's index is always smaller than
      // its child's. That rules out cycles, and groupGain relies on it to reach the master and
      // stop.
      group.parent = findGroup(g.parent);
      if (group.parent < 0)
        throw std::invalid_argument("groups[" + std::to_string(i) + "]: parent " + quotedText(g.parent) + " is not an earlier group");
    }
    if (!g.exposedVolume.empty()) {
      for (const Group& other : groups_)
        if (other.exposed == g.exposedVolume)
          throw std::invalid_argument("groups[" + std::to_string(i) + "]: parameter " + quotedText(g.exposedVolume) + " exposed twice");
      group.exposed = g.exposedVolume;
    }
    if (!std::isfinite(g.volume)) throw std::invalid_argument("groups[" + std::to_string(i) + "]: volume is not a number");
    // The atomic lives on the heap because an atomic cannot be moved, while groups_ moves its
    // elements when it grows.
    group.volume = std::make_unique<std::atomic<float>>(std::clamp(g.volume, kMinDecibels, kMaxDecibels));
    groups_.push_back(std::move(group));
  }
}

std::shared_ptr<AudioMixer> AudioMixer::fromText(std::string_view text, const std::string& name, std::string& error) {
  using json = nlohmann::json;
  json doc;
  JsonReadProblem problem;
  if (!readJson(text, doc, problem)) {
    error = name + ": " + (problem.syntax ? "not valid JSON " : "") + problem.message();
    return nullptr;
  }
  // The size check turns away extra members beside "groups", so a misspelt one is reported and not
  // ignored.
  if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() || doc.size() != 1) {
    error = name + ": expected {\"groups\": [...]}";
    return nullptr;
  }
  std::vector<GroupSpec> specs;
  const json& groups = doc["groups"];
  for (size_t i = 0; i < groups.size(); ++i) {
    const json& g = groups[i];
    const std::string where = name + ": groups[" + std::to_string(i) + "]";
    if (!g.is_object()) {
      error = where + ": expected an object";
      return nullptr;
    }
    GroupSpec spec;
    for (auto it = g.begin(); it != g.end(); ++it) {
      const std::string& key = it.key();
      if (key == "volume") {
        if (!it->is_number()) {
          error = where + ".volume: expected a number";
          return nullptr;
        }
        spec.volume = it->get<float>();
      } else if (key == "name" || key == "parent" || key == "exposedVolume") {
        if (!it->is_string()) {
          error = where + "." + key + ": expected a string";
          return nullptr;
        }
        (key == "name" ? spec.name : key == "parent" ? spec.parent : spec.exposedVolume) = it->get<std::string>();
      } else {
        error = where + "." + key + ": unknown member";
        return nullptr;
      }
    }
    specs.push_back(std::move(spec));
  }
  // The constructor's messages already say which group is wrong, so only the mixer's name is put
  // in front.
  try {
    return std::make_shared<AudioMixer>(specs);
  } catch (const std::invalid_argument& e) {
    error = name + ": " + e.what();
    return nullptr;
  }
}

bool AudioMixer::setFloat(std::string_view name, float decibels) {
  if (!std::isfinite(decibels)) return false;
  // Groups without a parameter hold an empty string here; without the emptiness test an empty name
  // would match the first of them.
  for (Group& g : groups_)
    if (!g.exposed.empty() && g.exposed == name) {
      g.volume->store(std::clamp(decibels, kMinDecibels, kMaxDecibels));
      return true;
    }
  return false;
}

bool AudioMixer::getFloat(std::string_view name, float& decibels) const {
  for (const Group& g : groups_)
    if (!g.exposed.empty() && g.exposed == name) {
      decibels = g.volume->load();
      return true;
    }
  return false;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  for (const Group& g : groups_)
    if (!g.exposed.empty()) out.push_back(g.exposed);
  return out;
}

int AudioMixer::findGroup(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<int>(i);
  return -1;
}

float AudioMixer::decibelsToGain(float decibels) {
  // Written as a negated comparison so that NaN gives silence too, not just -80 dB and below.
  if (!(decibels > kMinDecibels)) return 0.0f;
  // 0 dB gives 1, 20 dB gives 10 and -20 dB gives 0.1.
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::groupGain(int group) const {
  float gain = 1;
  // Walks up to the master, whose parent of -1 ends the loop. A group at -20 dB under a master at
  // -20 dB gets 0.1 * 0.1 = 0.01. An index outside the list skips the loop and gives a gain of 1.
  for (int g = group; g >= 0 && g < groupCount(); g = groups_[g].parent) gain *= decibelsToGain(groups_[g].volume->load());
  return gain;
}

namespace {

// Initialising this constant is what registers the loader, before an AudioMixer asset can be asked
// for through it. The loader signals failure by throwing, so fromText's null and error text become
// an exception here.
[[maybe_unused]] const bool registeredMixers = [] {
  Assets::registerLoader(typeid(AudioMixer), [](const std::string& file) -> std::shared_ptr<void> {
    const std::string name = std::filesystem::path(file).filename().string();
    std::string text, error;
    if (!Assets::readFile(file, text)) throw std::runtime_error(name + ": cannot be read");
    auto mixer = AudioMixer::fromText(text, name, error);
    if (!mixer) throw std::runtime_error(error);
    return mixer;
  });
  return true;
}();

}  // namespace

}  // namespace rr
