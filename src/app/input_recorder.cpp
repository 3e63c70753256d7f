/*
 * Sits between the real input source and the game, letting each frame through unchanged while
 * noting what differs from the frame before. Differences become scenario steps, and the frames
 * between them are counted and written as one "frames" step. The start conditions are captured
 * once, in the constructor, so it has to be created before the session changes the store.
 * scenario() joins both with the expected end state, and save() writes the result as JSON.
 */
#include "app/input_recorder.h"

#include <fstream>

#include "store/store.h"

namespace rr {

InputRecorder::InputRecorder(InputSource& inner, std::string startScene, uint64_t seed, double frameSeconds,
                             Store& store, bool throughStartScene)
    : inner_(inner) {
  head_["start"] = startScene;
  if (throughStartScene) head_["viaStartScene"] = true;
  head_["seed"] = seed;
  head_["frame"] = frameSeconds;
  nlohmann::json prefs = nlohmann::json::object();
  // Each entry keeps its stored type, so the prefs read back as the same kind of value.
  for (const StoreEntry& e : store.entries())
    std::visit([&](const auto& v) { prefs[e.key] = v; }, e.value);
  head_["prefs"] = prefs;
}

void InputRecorder::clicked(const std::string& path) { pendingClicks_.push_back(path); }

// Turns the frames counted so far into a step; zero frames add none.
void InputRecorder::flushFrames() {
  if (idleFrames_ > 0) steps_.push_back({{"frames", idleFrames_}});
  idleFrames_ = 0;
}

void InputRecorder::poll(InputFrame& frame, double realDelta) {
  inner_.poll(frame, realDelta);
  // What changed before this frame becomes steps ahead of it.
  nlohmann::json axisStep = nlohmann::json::object();
  // An axis seen for the first time is recorded even at 0.
  for (const auto& [name, value] : frame.axes()) {
    auto it = axes_.find(name);
    if (it == axes_.end() || it->second != value) axisStep[name] = value;
  }
  // An axis that is no longer reported is put back to 0, once, since axes_ is replaced every
  // frame.
  for (const auto& [name, value] : axes_)
    if (!frame.axes().count(name) && value != 0) axisStep[name] = 0.0f;
  nlohmann::json pointerStep = nlohmann::json::object();
  for (const auto& [name, delta] : frame.pointer())
    if (delta != 0) pointerStep[name] = delta;
  // Gamepad buttons that stand for keys replay as those keys.
  const std::bitset<kKeyCount> held = frame.keys() | frame.logicalKeys();
  std::vector<Key> downs;
  // Only the change from up to down counts: a held key gives one step, and letting go gives none.
  for (int i = 0; i < kKeyCount; ++i)
    if (held.test(static_cast<size_t>(i)) && !keysDown_.test(static_cast<size_t>(i))) downs.push_back(static_cast<Key>(i));

  bool any = !axisStep.empty() || !pointerStep.empty() || !downs.empty() || !pendingClicks_.empty();
  // The counted frames must come before the new steps. With a key going down on the third poll
  // after two uneventful ones, this writes {"frames": 2}, then the key step, and the count
  // restarts at 1 with the current frame.
  if (any) flushFrames();
  for (const std::string& path : pendingClicks_) steps_.push_back({{"click", path}});
  pendingClicks_.clear();
  if (!axisStep.empty()) steps_.push_back({{"axis", axisStep}});
  // Mouse buttons get no key step; button clicks arrive through clicked().
  for (Key k : downs)
    if (k != Key::Mouse0 && k != Key::Mouse1 && k != Key::Mouse2) steps_.push_back({{"key", keyName(k)}});
  if (!pointerStep.empty()) steps_.push_back({{"pointer", pointerStep}});
  ++idleFrames_;

  axes_.clear();
  for (const auto& [name, value] : frame.axes()) axes_[name] = value;
  keysDown_ = held;
}

// Adds the frames still being counted to a copy, so it can be called mid-session without
// disturbing the recording. An empty end state adds neither expect nor dump.
nlohmann::json InputRecorder::scenario(const EndState& end) const {
  nlohmann::json out = head_;
  nlohmann::json steps = steps_;
  if (idleFrames_ > 0) steps.push_back({{"frames", idleFrames_}});
  nlohmann::json fields = nlohmann::json::object(), addresses = nlohmann::json::array();
  for (const auto& [address, value] : end) {
    fields[address] = value;
    addresses.push_back(address);
  }
  if (!end.empty()) {
    steps.push_back({{"expect", {{"field", fields}, {"tolerance", 0.01}}}});
    steps.push_back({{"dump", addresses}});
  }
  out["steps"] = steps;
  return out;
}

bool InputRecorder::save(const std::string& file, const EndState& end, std::string& error) const {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  out << scenario(end).dump(2) << "\n";
  // Checked again after writing, since a stream that opened can still fail on output.
  if (!out) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace rr
