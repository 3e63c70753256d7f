#pragma once
// The command line of ragdoll-rumble.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rr {

struct CommandLine {
  enum class Mode { Play, Headless, Validate, Events, Bot, Help };
  Mode mode = Mode::Play;
  std::string scenario;     // --scenario FILE
  std::string trace;        // --trace OUT (empty: standard output)
  std::string dataDir;      // --data-dir DIR (empty: the user's data folder)
  std::optional<uint64_t> seed;  // --seed N
  std::string validatePath;      // --validate [PATH]
  std::string assetsDir;         // --assets DIR
  std::string screenshot;        // --screenshot FILE: render --frames frames, save a PNG, quit
  int frames = 0;                // --frames N
  std::string record;            // --record FILE: fixed frame time, input written as a scenario
  std::string syntheticInput;    // --synthetic-input SPEC: key events for tests of the window
  bool funnel = false;           // events --funnel
  std::string remoteConfig;      // --remote-config ADDRESS (empty: the bundled file)
  std::string audioOut;          // --audio-out FILE: what the mixer outputs, as WAV
  std::string start;             // --start SCENE: open the window at that scene of the build list
  std::string only;              // bot --only arena|course|tutorial
  int levels = 0;                // bot --levels N: the first N levels of each mode
  int64_t soak = 0;              // bot --soak N: N frames of arena play, memory measured
};

// Parses argv; on a bad command line returns nothing and sets `error`.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error);
const char* usageText();

}  // namespace rr
