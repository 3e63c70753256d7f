// ragdoll-rumble: the game, the headless scenario runner, the bot and the asset validator.
#include <iostream>
#include <string>
#include <vector>

#include "app/bot/bot.h"
#include "app/command_line.h"
#include "app/desktop_app.h"
#include "app/events_report.h"
#include "app/headless.h"
#include "app/validate.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = rr::parseCommandLine(args, error);
  if (!cl) {
    std::cerr << "ragdoll-rumble: " << error << "\n" << rr::usageText();
    return 2;
  }
  std::string assets = cl->assetsDir.empty() ? rr::defaultAssetsDir() : cl->assetsDir;

  switch (cl->mode) {
    case rr::CommandLine::Mode::Help:
      std::cout << rr::usageText();
      return 0;
    case rr::CommandLine::Mode::Validate:
      return rr::runValidate(assets, cl->validatePath, std::cout);
    case rr::CommandLine::Mode::Events:
      return rr::runEventsReport(*cl);
    case rr::CommandLine::Mode::Headless:
      return rr::runHeadless(*cl);
    case rr::CommandLine::Mode::Bot:
      return rr::runBot(*cl, std::cout, std::cerr);
    case rr::CommandLine::Mode::Play: {
      int status = rr::runDesktop(*cl);
      if (status != rr::kNoDisplay) return status;
      // A session asked for by its options is not swapped for the demo.
      if (!cl->screenshot.empty() || !cl->record.empty() || !cl->start.empty()) return 1;
      // No display: play the demo scenario headless and print its trace instead.
      std::cerr << "ragdoll-rumble: running the headless demo instead\n";
      rr::CommandLine demo = *cl;
      demo.mode = rr::CommandLine::Mode::Headless;
      demo.scenario = assets + "/scenarios/demo.json";
      return rr::runHeadless(demo);
    }
  }
  return 0;
}
