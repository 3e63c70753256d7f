#pragma once
// Opening the game at one scene of the build list for work on it, as a device shows that
// scene after the splash: the start scene (build index 0) is loaded first, so that its
// run-long components (ads, analytics, remote configuration, sounds, cross promotion, the
// main-thread queue) come up and mark themselves to survive scene changes; then the scene
// asked for replaces it, before any frame has run.
#include <string>

namespace rr {

class Engine;

// `scene` must be in the build list; when it is the start scene, only that one loads.
// False with `error` when the list is empty or either scene does not load (the scene
// loader has logged why).
bool enterThroughStartScene(Engine& engine, const std::string& scene, std::string& error);

}  // namespace rr
