/*
 * Turns the program's arguments into a CommandLine, or into nothing and a message for the user.
 * parseCommandLine() reads from left to right, filling in fields and refusing bad values as it
 * meets them. The tests on how options combine come after the loop, so options may stand in almost
 * any order; the words events and bot are the exception and count in first place alone. A later
 * mode option replaces an earlier one, and the first conflict found ends the parse.
 */
#include "app/command_line.h"

#include <charconv>

namespace rr {

const char* usageText() {
  // Adjacent literals join into one string, so each line carries its own newline.
  // parseCommandLine() also takes -h and --synthetic-input, which are not listed here.
  return "usage: ragdoll-rumble [options]\n"
         "  (no options)                      play in a window (headless demo when there is no display)\n"
         "  --headless --scenario FILE        run a scenario without a window\n"
         "      [--trace OUT] [--data-dir DIR] [--seed N]\n"
         "  --validate [PATH]                 check every file under assets/ (or PATH)\n"
         "  events [--funnel]                 events kept in the data folder: counts per name,\n"
         "                                    with --funnel starts, wins and fails per mode and level\n"
         "  --remote-config ADDRESS           http(s) or file address of the remote configuration\n"
         "  --data-dir DIR                    where the store, caches and event log are kept\n"
         "  --assets DIR                      the assets folder to use\n"
         "  --frames N                        stop the windowed game after N frames\n"
         "  --screenshot FILE                 save the last frame as PNG (after --frames, default 60)\n"
         "  --record FILE                     play at a fixed frame time and save the input as a scenario\n"
         "  --audio-out FILE                  write what the mixer outputs to a WAV file (window or headless)\n"
         "  --start SCENE                     open at that scene of the build list (the start scene's\n"
         "                                    run-long services come up first, as after the splash)\n"
         "  bot [--data-dir DIR] [--seed N] [--trace OUT]\n"
         "      [--only arena|course|tutorial] [--levels N] [--soak N]\n"
         "                                    play the game headless as a player would (docs/bot.md)\n"
         "  --help                            this text\n";
}

// `args` must come without the program's name, since events and bot are looked for at index 0.
std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  bool headless = false;
  // Takes the argument after the flag and moves i onto it, so the loop's own ++i goes past the
  // value. An argument starting with two dashes is not taken: in "--trace --seed 5", --trace is
  // reported as lacking a value.
  auto value = [&](size_t& i, const std::string& flag, std::string& out) {
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
      error = flag + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--headless") {
      headless = true;
    } else if (a == "--scenario") {
      if (!value(i, a, cl.scenario)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(i, a, cl.trace)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(i, a, cl.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(i, a, cl.assetsDir)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(i, a, cl.screenshot)) return std::nullopt;
    } else if (a == "--synthetic-input") {
      if (!value(i, a, cl.syntheticInput)) return std::nullopt;
    } else if (a == "--record") {
      if (!value(i, a, cl.record)) return std::nullopt;
    } else if (a == "--start") {
      if (!value(i, a, cl.start)) return std::nullopt;
    } else if (a == "--frames") {
      std::string s;
      if (!value(i, a, s)) return std::nullopt;
      int n = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
      // "60x" parses as 60 but stops before the end, hence the test of p. 0 is refused because it
      // stands for "not given" in `frames`.
      if (ec != std::errc() || p != s.data() + s.size() || n <= 0) {
        error = "--frames needs a whole number above 0, got '" + s + "'";
        return std::nullopt;
      }
      cl.frames = n;
    } else if (a == "--seed") {
      std::string s;
      if (!value(i, a, s)) return std::nullopt;
      // Unsigned, so "-1" is refused, while 0 is a valid seed; the optional field still tells 0
      // from no seed.
      uint64_t n = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
      if (ec != std::errc() || p != s.data() + s.size()) {
        error = "--seed needs a whole number, got '" + s + "'";
        return std::nullopt;
      }
      cl.seed = n;
    } else if (a == "--validate") {
      cl.mode = CommandLine::Mode::Validate;
      // The path may be left out: a following option is then left for the next turn of the loop.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) cl.validatePath = args[++i];
    } else if (a == "events" && i == 0) {
      cl.mode = CommandLine::Mode::Events;
    } else if (a == "bot" && i == 0) {
      cl.mode = CommandLine::Mode::Bot;
    } else if (a == "--only") {
      if (!value(i, a, cl.only)) return std::nullopt;
      if (cl.only != "arena" && cl.only != "course" && cl.only != "tutorial") {
        error = "--only takes arena, course or tutorial, got '" + cl.only + "'";
        return std::nullopt;
      }
    } else if (a == "--levels" || a == "--soak") {
      std::string s;
      if (!value(i, a, s)) return std::nullopt;
      int64_t n = 0;
      auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
      // `a` refers to the flag's own element in args, so it still names the flag after value()
      // moved i. The limit of 100 keeps the cast of --levels to int exact; --soak keeps all 64
      // bits.
      if (ec != std::errc() || p != s.data() + s.size() || n <= 0 || (a == "--levels" && n > 100)) {
        error = a + " needs a whole number above 0, got '" + s + "'";
        return std::nullopt;
      }
      if (a == "--levels") cl.levels = static_cast<int>(n);
      else cl.soak = n;
    } else if (a == "--funnel") {
      cl.funnel = true;
    } else if (a == "--audio-out") {
      if (!value(i, a, cl.audioOut)) return std::nullopt;
    } else if (a == "--remote-config") {
      if (!value(i, a, cl.remoteConfig)) return std::nullopt;
    } else if (a == "--help" || a == "-h") {
      // Does not return at once: the arguments after it are still parsed, and a wrong one still
      // ends in an error.
      cl.mode = CommandLine::Mode::Help;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (cl.funnel && cl.mode != CommandLine::Mode::Events && cl.mode != CommandLine::Mode::Help) {
    error = "--funnel goes with events";
    return std::nullopt;
  }
  // An empty string and 0 mean "not given", which works because the loop refuses both as values.
  // Help passes, so "bot --soak 5 --help" parses.
  if ((!cl.only.empty() || cl.levels || cl.soak) && cl.mode != CommandLine::Mode::Bot &&
      cl.mode != CommandLine::Mode::Help) {
    error = "--only, --levels and --soak go with bot";
    return std::nullopt;
  }
  if (headless && cl.mode == CommandLine::Mode::Bot) {
    error = "bot does not go with --headless (it is always headless)";
    return std::nullopt;
  }
  if (cl.mode == CommandLine::Mode::Bot && !cl.scenario.empty()) {
    error = "bot plays by itself and takes no --scenario";
    return std::nullopt;
  }
  if (headless && cl.mode == CommandLine::Mode::Events) {
    error = "events does not go with --headless";
    return std::nullopt;
  }
  // From here on Play means the windowed game. Together with --validate or --help, --headless
  // leaves the mode alone.
  if (headless && cl.mode == CommandLine::Mode::Play) cl.mode = CommandLine::Mode::Headless;
  // Has to wait for the end of the loop, since --frames may follow --screenshot; a number given
  // there wins over 60.
  if (!cl.screenshot.empty() && cl.frames == 0) cl.frames = 60;
  if ((!cl.screenshot.empty() || !cl.record.empty() || !cl.syntheticInput.empty()) && cl.mode != CommandLine::Mode::Play) {
    error = "--screenshot and --record go with the windowed game";
    return std::nullopt;
  }
  if (!cl.audioOut.empty() && cl.mode != CommandLine::Mode::Play && cl.mode != CommandLine::Mode::Headless) {
    error = "--audio-out goes with the windowed game or --headless";
    return std::nullopt;
  }
  if (!cl.start.empty() && cl.mode != CommandLine::Mode::Play) {
    error = "--start goes with the windowed game (a scenario names its own start)";
    return std::nullopt;
  }
  if (cl.mode == CommandLine::Mode::Headless && cl.scenario.empty()) {
    error = "--headless needs --scenario FILE";
    return std::nullopt;
  }
  return cl;
}

}  // namespace rr
