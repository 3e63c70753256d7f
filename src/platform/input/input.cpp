/*
 * Gathers the input of all sources once per frame and answers queries from that snapshot.
 * frameStart polls the sources, keeps the previous key sets so that presses and releases show as
 * differences, and then updates the axes; the getters only read. Call it once per frame, because a
 * second call would erase the key changes.
 */
#include "input/input.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/log.h"
#include "core/math.h"

namespace rr {

namespace {

Input* installedInput = nullptr;

Input& inert() {
  static Input instance;
  return instance;
}

// Moves the value towards raw by rate times delta: from 0.5 towards 1 at sensitivity 3 over 0.1 s
// it reaches 0.8. Gravity is the rate when raw is zero or weaker than the value. With snap, a
// reversed direction restarts from zero.
float ease(float value, float raw, double delta, const AxisSettings& s) {
  if (s.snap && raw != 0 && value != 0 && (raw > 0) != (value > 0)) value = 0;
  bool towardsZero = raw == 0 || std::fabs(raw) < std::fabs(value);
  float rate = towardsZero ? s.gravity : s.sensitivity;
  return moveTowards(value, raw, rate * static_cast<float>(delta));
}

// Excludes Key::None, which is 0, and keeps bitset::test from throwing.
bool inRange(Key key) {
  int i = static_cast<int>(key);
  return i > 0 && i < kKeyCount;
}

}  // namespace

Input::Input() {
  // Marked from the start, so isPointerAxis is right before any motion arrives.
  for (const char* name : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"}) axis(name).pointer = true;
}

Input::~Input() { uninstall(); }

Input& Input::current() { return installedInput ? *installedInput : inert(); }

void Input::install() { installedInput = this; }

void Input::uninstall() {
  if (installedInput == this) installedInput = nullptr;
}

void Input::addSource(InputSource& source) {
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void Input::removeSource(InputSource& source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

Input::Axis& Input::axis(std::string_view name) {
  auto it = axes_.find(name);
  if (it == axes_.end()) it = axes_.emplace(std::string(name), Axis{}).first;
  return it->second;
}

const Input::Axis* Input::findAxis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : &it->second;
}

float Input::getAxis(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a ? a->value : 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a ? a->raw : 0.0f;
}

void Input::setAxisSettings(std::string_view name, AxisSettings settings) { axis(name).settings = settings; }

bool Input::isPointerAxis(std::string_view name) const {
  const Axis* a = findAxis(name);
  return a && a->pointer;
}

// While captured_ is set the three mapped queries all answer false; the physical ones go on
// working.
bool Input::getKey(Key key) const { return !captured_ && inRange(key) && keys_.test(static_cast<size_t>(key)); }

bool Input::getKeyDown(Key key) const {
  return !captured_ && inRange(key) && keys_.test(static_cast<size_t>(key)) &&
         !previousKeys_.test(static_cast<size_t>(key));
}

bool Input::getKeyUp(Key key) const {
  return !captured_ && inRange(key) && !keys_.test(static_cast<size_t>(key)) &&
         previousKeys_.test(static_cast<size_t>(key));
}

bool Input::getPhysicalKeyDown(Key key) const {
  return inRange(key) && physicalKeys_.test(static_cast<size_t>(key)) && !previousPhysical_.test(static_cast<size_t>(key));
}

Key Input::firstPhysicalKeyDown() const {
  for (int i = 1; i < kKeyCount; ++i)
    if (getPhysicalKeyDown(static_cast<Key>(i))) return static_cast<Key>(i);
  return Key::None;
}

void Input::frameStart(double realDelta) {
  frame_.clear();
  // Iterates over a copy, so a source may add or remove sources while it is polled.
  for (InputSource* source : std::vector<InputSource*>(sources_)) {
    try {
      source->poll(frame_, realDelta);
    } catch (const std::exception& e) {
      Log::error(std::string("Input source failed: ") + e.what());
    } catch (...) {
      Log::error("Input source failed");
    }
  }
  previousKeys_ = keys_;
  previousPhysical_ = physicalKeys_;
  physicalKeys_ = frame_.keys();
  // The key map applies to physical keys only; logical keys are merged in unmapped.
  keys_ = keyMap_.apply(frame_.keys()) | frame_.logicalKeys();

  // Raw values are rebuilt each frame, so an axis that nobody reports falls back to zero.
  for (auto& [name, a] : axes_) a.raw = 0;
  for (const auto& [name, value] : frame_.axes()) axis(name).raw = std::clamp(value, -1.0f, 1.0f);
  for (const auto& [name, delta] : frame_.pointer()) {
    Axis& a = axis(name);
    a.pointer = true;
    // The stronger of the two wins, with no clamp on motion: a delta of 7 replaces a stick value
    // of 0.5.
    if (std::fabs(delta) > std::fabs(a.raw)) a.raw = delta;
  }
  // A negative, infinite or NaN time counts as zero, which leaves eased axes where they are.
  double delta = std::isfinite(realDelta) && realDelta > 0 ? realDelta : 0.0;
  for (auto& [name, a] : axes_) a.value = a.pointer ? a.raw : ease(a.value, a.raw, delta, a.settings);
}

}  // namespace rr
