/*
 * Logs, counts and reports in ways the scenario tests can predict, and registers it all for access
 * by name. The operations write to the log or hand events and ads to ScenarioHooks, while creation
 * and the frame step use the shared random generator and the current input, so both the seed and
 * the scripted keys show in the log. The strings in the reflection block are the names that
 * addresses such as ScenarioProbe.speed use.
 */
#include "probe_component.h"

#include <stdexcept>

#include "app/scenario_hooks.h"
#include "core/engine.h"
#include "input/input.h"
#include "scene/reflection.h"

namespace rr {

// counter goes up first, so the first call logs bump 1.
void ScenarioProbe::Bump() { Log::info(label + " bump " + std::to_string(++counter)); }
void ScenarioProbe::Add(int n) { counter += n; }
void ScenarioProbe::Say(std::string text) { Log::info(label + " says " + text); }
void ScenarioProbe::Track(Object* object) { buddy = object; }
void ScenarioProbe::Report(std::string event) { ScenarioHooks::eventSent(event, {{"counter", counter}}); }
// One call gives a whole showing, shown and then closed. The last argument is true for each format
// but banner.
void ScenarioProbe::ShowAd(std::string format) {
  ScenarioHooks::adAction(format, "SimNet", "shown", format != "banner");
  ScenarioHooks::adAction(format, "SimNet", "closed", format != "banner");
}
void ScenarioProbe::Travel(std::string scene) { engine().scenes().loadScene(scene); }
void ScenarioProbe::Explode() { throw std::runtime_error("boom"); }

// Draws once from the shared generator, so the value depends on the seed and on the draws made
// before it, those of earlier probes included.
void ScenarioProbe::onCreated() {
  rolled = Random::shared().range(0.0f, 100.0f);
  Log::info(label + " rolled " + std::to_string(rolled));
  ++launches;
}

void ScenarioProbe::onFrame() {
  transform().translate(Vec3{0, 0, Input::current().getAxisRaw("Vertical") * speed * Time::deltaTime()});
  // The draw happens just on a Space press, so an extra press shifts the random values that
  // follow.
  if (Input::current().getKeyDown(Key::Space)) Log::info(label + " jumps at " + std::to_string(Random::shared().range(0, 1000)));
  float look = Input::current().getAxisRaw("Mouse X");
  if (look != 0) Log::info(label + " looks " + std::to_string(look));
}

void ScenarioProbe::onFocus(bool focused) { Log::info(label + (focused ? " focused" : " unfocused")); }

}  // namespace rr

using rr::ProbeMood;
using rr::ProbeRecord;
using rr::ScenarioProbe;

RR_ENUM(ProbeMood, {{"Calm", ProbeMood::Calm}, {"Angry", ProbeMood::Angry}});

RR_RECORD(ProbeRecord) {
  t.field("hp", &ProbeRecord::hp);
  t.field("holder", &ProbeRecord::holder);
}

RR_REFLECT(ScenarioProbe) {
  t.field("speed", &ScenarioProbe::speed);
  t.field("counter", &ScenarioProbe::counter);
  t.field("label", &ScenarioProbe::label);
  t.field("mood", &ScenarioProbe::mood);
  t.field("numbers", &ScenarioProbe::numbers);
  t.field("records", &ScenarioProbe::records);
  t.field("buddy", &ScenarioProbe::buddy);
  t.field("peer", &ScenarioProbe::peer);
  t.field("rolled", &ScenarioProbe::rolled);
  t.staticField("launches", &ScenarioProbe::launches);
  t.operation("Bump", &ScenarioProbe::Bump);
  t.operation("Add", &ScenarioProbe::Add);
  t.operation("Say", &ScenarioProbe::Say);
  t.operation("Track", &ScenarioProbe::Track);
  t.operation("Report", &ScenarioProbe::Report);
  t.operation("ShowAd", &ScenarioProbe::ShowAd);
  t.operation("Travel", &ScenarioProbe::Travel);
  t.operation("Explode", &ScenarioProbe::Explode);
  // launches belongs to the type, so the operation needs no instance to work on.
  t.staticOperation("ResetLaunches", [] { ScenarioProbe::launches = 0; });
}
