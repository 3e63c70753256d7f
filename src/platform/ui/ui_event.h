#pragma once
// Listeners that game code attaches to a widget at run time (scene-authored calls are
// `ButtonBinding`s). A failure thrown by one listener is logged and the others still run.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "core/log.h"

namespace rr {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener listener) {
    if (listener) listeners_.push_back(std::move(listener));
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // `where` names the widget in the log line of a failing listener.
  void invoke(const std::string& where, Args... args) const {
    // Copied: a listener may add or remove listeners.
    const std::vector<Listener> calls = listeners_;
    for (const Listener& l : calls) {
      try {
        l(args...);
      } catch (const std::exception& e) {
        Log::error(where + ": listener failed: " + e.what());
      } catch (...) {
        Log::error(where + ": listener failed");
      }
    }
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace rr
