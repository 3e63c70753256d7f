#pragma once
// Writes what a played session's input did as a scenario for the headless runner: axis
// changes, keys that went down, pointer motion and button clicks, frame by frame, with
// the start scene, seed, frame time and store contents it began with.
#include <bitset>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "input/input_source.h"

namespace rr {

class Store;

class InputRecorder : public InputSource {
 public:
  // `throughStartScene`: the session was opened at `startScene` after the start scene's
  // run-long components came up (--start), and the replay does the same.
  InputRecorder(InputSource& inner, std::string startScene, uint64_t seed, double frameSeconds, Store& store,
                bool throughStartScene = false);

  void poll(InputFrame& frame, double realDelta) override;
  // A button clicked before the coming frame, by its object's path.
  void clicked(const std::string& path);
  // The scenario so far, ending with an expect that each address (an object's position)
  // holds the value the played session ended with, within 1 cm.
  using EndState = std::vector<std::pair<std::string, nlohmann::json>>;
  nlohmann::json scenario(const EndState& end) const;
  bool save(const std::string& file, const EndState& end, std::string& error) const;

 private:
  void flushFrames();
  InputSource& inner_;
  nlohmann::json head_;
  nlohmann::json steps_ = nlohmann::json::array();
  std::map<std::string, float, std::less<>> axes_;
  std::bitset<kKeyCount> keysDown_;
  int idleFrames_ = 0;
  std::vector<std::string> pendingClicks_;
};

}  // namespace rr
