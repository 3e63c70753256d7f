/*
 * Passes focus and pause changes on to the engine, and opens addresses outside the game through a
 * replaceable launcher. An address must first pass a plain-token check and a launcher must be set.
 * DesktopLauncher then rewrites store addresses to web ones and starts xdg-open without waiting
 * for it to finish.
 */
#include "core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "core/engine.h"

extern char** environ;

namespace rr {

void Application::setFocus(bool focused) {
  if (focused_ == focused) return;
  // Stored before the broadcast, so a callback that asks focused() already gets the new value.
  focused_ = focused;
  engine_.broadcastFocus(focused);
}

void Application::setPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  engine_.broadcastPause(paused);
}

namespace {

// An address is handed on only when it is one plain token with a scheme: no spaces or
// control characters, and no leading '-' that a handler could read as an option.
bool plausibleAddress(const std::string& a) {
  if (a.empty() || a.size() > 4096 || a[0] == '-') return false;
  for (unsigned char ch : a)
    if (ch <= 0x20 || ch == 0x7f) return false;
  size_t colon = a.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char ch = a[i];
    // The scheme starts with a letter; digits, '+', '.' and '-' may follow: "a1:x" passes, "1a:x"
    // is refused.
    bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (i > 0 && ((ch >= '0' && ch <= '9') || ch == '+' || ch == '.' || ch == '-'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool Application::openURL(const std::string& address) {
  if (!plausibleAddress(address)) {
    Log::warning("Refused to open address: " + address);
    return false;
  }
  if (!launcher_) {
    Log::warning("No launcher to open address: " + address);
    return false;
  }
  return launcher_->open(address);
}

std::string Application::defaultDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  // An empty variable counts as unset. With neither variable set the result is
  // ./.local/share/ragdoll-rumble, relative to the working directory.
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.local/share";
  }
  return base + "/ragdoll-rumble";
}

std::string DesktopLauncher::desktopAddress(const std::string& address) {
  const std::string details = "market://details?id=";
  const std::string search = "market://search?q=";
  if (address.rfind(details, 0) == 0) return "https://play.google.com/store/apps/details?id=" + address.substr(details.size());
  if (address.rfind(search, 0) == 0) return "https://play.google.com/store/search?q=" + address.substr(search.size());
  return address;
}

bool DesktopLauncher::open(const std::string& address) {
  std::string target = desktopAddress(address);
  // The address is one argv entry of xdg-open: no shell ever parses it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::warning("Could not start xdg-open for " + target);
    return false;
  }
  // A child that nobody waits for stays a zombie, and waiting here would hold up the caller, so a
  // detached thread does it. True therefore means that xdg-open started, not that it opened the
  // address.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace rr
