/*
 * Runs a controller's layered state machine and writes the blended pose to bone objects. For each
 * layer, step advances the playing state and any fade target, queues their events, may start a
 * transition, then mixes the sampled pose into pose_. After the last layer it writes the bones and
 * fires the queued events. Setters, queries and step all go through ready, which loads a changed
 * controller, resets the run and binds the bones, so that params_, layers_ and bones_ match ctrl_.
 * weights_ and the pose buffers are scratch space, overwritten by later calls.
 */
#include "animation/animator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "animation/blend_weights.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/object.h"
#include "scene/reflection.h"

namespace rr {

RR_REFLECT(Animator) {
  t.field("controller", &Animator::controller);
  t.field("unscaledTime", &Animator::unscaledTime);
  t.operation("Play", &Animator::Play);
  t.operation("SetTrigger", &Animator::SetTrigger);
}

using Controller = AnimatorController;
using PType = AnimatorController::ParameterType;

namespace {

// A frame that spans more passes than this fires each event this many times at most:
// a hostile speed must not stall the frame.
constexpr int kMaxPassesPerFrame = 100;

const char* parameterTypeName(PType t) {
  switch (t) {
    case PType::Float: return "float";
    case PType::Int: return "int";
    case PType::Bool: return "bool";
    case PType::Trigger: return "trigger";
  }
  return "?";
}

// Seconds into a clip at a state's normalised time.
float clipSeconds(const AnimationClip& clip, float normalized, bool loop) {
  // A looping state's time goes on past 1, so only its fraction counts: 2.25 reads the clip at
  // 0.25 and -0.25 at 0.75. Without a loop the clip holds its first or last moment.
  float f = loop ? normalized - std::floor(normalized) : std::clamp(normalized, 0.0f, 1.0f);
  return f * clip.length();
}

// An event without an argument holds monostate, matches none of the tests and becomes an empty
// Arg.
Arg toArg(const AnimationClip::EventArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  return {};
}

}  // namespace

// ---- set-up -------------------------------------------------------------------------

void Animator::onEnabled() {
  // Enabling starts the animator over: default states and parameter values. The bones
  // and their rest pose stay as first bound.
  if (ctrl_) resetRun();
}

// Compares the controller's path with the one last tried, so a new asset is picked up at the next
// call, and a path that failed to load is not tried again until it changes. False means there is
// no usable controller, and callers must then leave ctrl_, params_ and layers_ alone.
bool Animator::ready() {
  if (controller.path() != loadedPath_) {
    loadedPath_ = controller.path();
    ctrl_ = nullptr;
    bound_ = false;
    if (!controller.empty()) {
      ctrl_ = controller.get();
      if (!ctrl_)
        warnOnce("load:" + loadedPath_, "Animator " + object().path() + ": controller \"" + loadedPath_ +
                                            "\" did not load; the animator stays still");
    }
    // Runs after a failed load too, since it clears the parameters, layers and events left by the
    // previous controller.
    resetRun();
  }
  if (ctrl_ && !bound_) bind();
  return ctrl_ != nullptr;
}

// Gives params_ and layers_ one entry for each parameter and layer of the controller, in the same
// order. Other methods use indices found through ctrl_ on both lists and depend on this match.
void Animator::resetRun() {
  params_.clear();
  layers_.clear();
  pending_.clear();
  if (!ctrl_) return;
  for (const Controller::Parameter& p : ctrl_->parameters()) {
    Param v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_.push_back(v);
  }
  for (const Controller::Layer& l : ctrl_->layers()) {
    LayerRun run;
    run.current.state = l.defaultState;
    run.weight = l.weight;
    layers_.push_back(run);
  }
}

void Animator::bind() {
  // Set at the start, so the lookup runs once per loaded controller, even when bones are missing.
  // Objects added or renamed later are not searched for again.
  bound_ = true;
  const std::vector<std::string>& names = ctrl_->bones();
  // First object of each name in depth-first order, the animator's own object first.
  std::map<std::string, Object*, std::less<>> byName;
  std::vector<Object*> stack{&object()};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // emplace leaves an existing entry alone, so the first object visited keeps the name. Pushing
    // the children in reverse makes the stack visit them in their own order.
    byName.emplace(o->name(), o);
    const auto& children = o->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
  // These lists share the index of the controller's bone list, and clip tracks reach them through
  // trackBones.
  bones_.assign(names.size(), Ref<Object>());
  rest_.assign(names.size(), BonePose{});
  // Positions are written only to bones some clip keys positions for.
  movesPosition_.assign(names.size(), 0);
  for (const Controller::Layer& l : ctrl_->layers())
    for (const Controller::State& s : l.states)
      for (const Controller::ClipUse& use : s.motion.clips)
        for (size_t k = 0; k < use.clip->tracks().size(); ++k)
          if (!use.clip->tracks()[k].positions.empty()) movesPosition_[use.trackBones[k]] = 1;
  for (size_t b = 0; b < names.size(); ++b) {
    Object* found = nullptr;
    // A name with a slash is a path from the animator's object; a plain name matches at any depth.
    if (names[b].find('/') != std::string::npos) {
      found = object().find(names[b]);
    } else if (auto it = byName.find(names[b]); it != byName.end()) {
      found = it->second;
    }
    if (!found) {
      warnOnce("bone:" + names[b], "Animator " + object().path() + ": no bone \"" + names[b] +
                                       "\" under it; its keys are left out");
      // The slot keeps its empty reference, so the other indices still fit and step passes over
      // this bone when writing.
      continue;
    }
    bones_[b] = found;
    // Taken before this controller has moved the bone. It stands in wherever clips or layers leave
    // the bone alone.
    rest_[b] = BonePose{found->transform().localRotation(), found->transform().localPosition()};
  }
}

// insert tells whether the key is new, so a condition met every frame logs once. The key has to
// carry the name concerned, or one bad name would silence the warning for the next.
void Animator::warnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) Log::warning(text);
}

// ---- parameters ---------------------------------------------------------------------

int Animator::parameterIndex(std::string_view name, PType type, const char* use) {
  // A setter called before the first step loads the controller here, so params_ exists by the time
  // the caller indexes it.
  if (!ready()) {
    warnOnce("controller", "Animator " + object().path() + " has no controller to " + use + " \"" +
                               std::string(name) + "\" on");
    return -1;
  }
  const int p = ctrl_->findParameter(name);
  if (p < 0) {
    warnOnce("param:" + std::string(name), "Animator " + object().path() + ": no parameter \"" +
                                               std::string(name) + "\" in " + ctrl_->name());
    return -1;
  }
  const PType actual = ctrl_->parameters()[p].type;
  // A mismatch is refused, not converted: setFloat on an int parameter changes nothing.
  if (actual != type) {
    warnOnce("type:" + std::string(name) + ":" + parameterTypeName(type),
             "Animator " + object().path() + ": parameter \"" + std::string(name) + "\" is a " + parameterTypeName(actual) +
                 ", not a " + parameterTypeName(type));
    return -1;
  }
  return p;
}

// parameterIndex has already dealt with the warning when it returns -1, so the setters then do
// nothing and the getters give 0 or false.
void Animator::setFloat(std::string_view name, float value) {
  if (int p = parameterIndex(name, PType::Float, "set"); p >= 0) params_[p].f = value;
}
float Animator::getFloat(std::string_view name) {
  int p = parameterIndex(name, PType::Float, "read");
  return p >= 0 ? params_[p].f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
  if (int p = parameterIndex(name, PType::Int, "set"); p >= 0) params_[p].i = value;
}
int Animator::getInteger(std::string_view name) {
  int p = parameterIndex(name, PType::Int, "read");
  return p >= 0 ? params_[p].i : 0;
}
void Animator::setBool(std::string_view name, bool value) {
  if (int p = parameterIndex(name, PType::Bool, "set"); p >= 0) params_[p].b = value;
}
bool Animator::getBool(std::string_view name) {
  int p = parameterIndex(name, PType::Bool, "read");
  return p >= 0 && params_[p].b;
}
// A trigger lives in the bool slot. It stays set until a transition that tests it is taken, or
// until resetTrigger or a restart of the run clears it.
void Animator::setTrigger(std::string_view name) {
  if (int p = parameterIndex(name, PType::Trigger, "set"); p >= 0) params_[p].b = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (int p = parameterIndex(name, PType::Trigger, "reset"); p >= 0) params_[p].b = false;
}
// Looks the name up without the warning for an unknown parameter, and does not check the type.
bool Animator::hasParameter(std::string_view name) { return ready() && ctrl_->findParameter(name) >= 0; }

// Puts all types on one float scale for comparing with thresholds: bools and triggers count as 1
// or 0.
float Animator::parameterValue(int index) const {
  const Param& v = params_[index];
  switch (ctrl_->parameters()[index].type) {
    case PType::Float: return v.f;
    case PType::Int: return static_cast<float>(v.i);
    default: return v.b ? 1.0f : 0.0f;
  }
}

// ---- layers and states --------------------------------------------------------------

int Animator::layerCount() { return ready() ? static_cast<int>(layers_.size()) : 0; }

int Animator::getLayerIndex(std::string_view name) {
  if (!ready()) return -1;
  const auto& ls = ctrl_->layers();
  for (size_t i = 0; i < ls.size(); ++i)
    if (ls[i].name == name) return static_cast<int>(i);
  return -1;
}

// Guards the use of a caller's layer number on layers_. It calls ready first, because that may
// build or replace the list the number is compared with.
bool Animator::checkLayer(int layer) {
  if (!ready()) {
    warnOnce("controller", "Animator " + object().path() + " has no controller");
    return false;
  }
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    warnOnce("layer:" + std::to_string(layer), "Animator " + object().path() + ": no layer " + std::to_string(layer) +
                                                   " in " + ctrl_->name());
    return false;
  }
  return true;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (!checkLayer(layer)) return;
  // NaN is caught first because std::clamp would pass it through.
  layers_[layer].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) { return checkLayer(layer) ? layers_[layer].weight : 0.0f; }

void Animator::play(std::string_view state, int layer, float normalizedTime) {
  if (!ready()) {
    warnOnce("controller", "Animator " + object().path() + " has no controller to play \"" + std::string(state) +
                               "\" on");
    return;
  }
  int s = -1;
  // With -1 the layers are searched in order and the first that has the state is taken. layer
  // changes only on a match, so it is still -1 when the warning below leaves out the layer.
  if (layer == -1) {
    for (int l = 0; l < static_cast<int>(layers_.size()) && s < 0; ++l)
      if ((s = ctrl_->findState(l, state)) >= 0) layer = l;
  } else {
    if (!checkLayer(layer)) return;
    s = ctrl_->findState(layer, state);
  }
  if (s < 0) {
    warnOnce("state:" + std::string(state) + "@" + std::to_string(layer),
             "Animator " + object().path() + ": no state \"" + std::string(state) + "\"" +
                 (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()) + " of " + ctrl_->name());
    return;
  }
  LayerRun& run = layers_[layer];
  const bool loop = ctrl_->layers()[layer].states[s].motion.loop;
  float time = 0;
  // kKeepTime carries the time over only if the state is already the current one; another state
  // starts at 0. Other non-finite times start at 0 too.
  if (normalizedTime == kKeepTime) {
    time = run.current.state == s ? run.current.time : 0.0f;
  } else if (std::isfinite(normalizedTime)) {
    time = loop ? normalizedTime : std::clamp(normalizedTime, 0.0f, 1.0f);
  }
  run.current = Playing{s, time};
  // An empty next means no fade, so a fade in progress is dropped and the switch is immediate. The
  // bones follow at the next step.
  run.next = Playing{};
  run.fadeElapsed = run.fadeDuration = 0;
}

bool Animator::hasState(int layer, std::string_view state) {
  return ready() && ctrl_->findState(layer, state) >= 0;
}

std::string Animator::getCurrentStateName(int layer) {
  if (!checkLayer(layer)) return {};
  return ctrl_->layers()[layer].states[layers_[layer].current.state].name;
}

// In a looping state this includes the passes made: 2.25 is a quarter into the third pass.
float Animator::getCurrentNormalizedTime(int layer) { return checkLayer(layer) ? layers_[layer].current.time : 0.0f; }

bool Animator::isInState(int layer, std::string_view state) {
  return checkLayer(layer) && ctrl_->layers()[layer].states[layers_[layer].current.state].name == state;
}

bool Animator::isInTransition(int layer) { return checkLayer(layer) && layers_[layer].next.state >= 0; }

std::string Animator::getNextStateName(int layer) {
  if (!checkLayer(layer) || layers_[layer].next.state < 0) return {};
  return ctrl_->layers()[layer].states[layers_[layer].next.state].name;
}

// ---- stepping -----------------------------------------------------------------------

bool Animator::conditionsHold(const Controller::Transition& t) const {
  // All conditions must hold, so a transition with none depends on its exit time alone.
  for (const Controller::Condition& c : t.conditions) {
    const Param& v = params_[c.parameter];
    const float value = parameterValue(c.parameter);
    bool ok = false;
    switch (c.mode) {
      case Controller::ConditionMode::If: ok = v.b; break;
      case Controller::ConditionMode::IfNot: ok = !v.b; break;
      case Controller::ConditionMode::Trigger: ok = v.b; break;
      case Controller::ConditionMode::Equals: ok = value == c.threshold; break;
      case Controller::ConditionMode::NotEquals: ok = value != c.threshold; break;
      case Controller::ConditionMode::Greater: ok = value > c.threshold; break;
      case Controller::ConditionMode::Less: ok = value < c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Called just for the transition taken, so triggers tested by the others stay set. Layers run in
// order within a step, so a trigger used up by layer 0 is already clear when layer 1 looks at it.
void Animator::consumeTriggers(const Controller::Transition& t) {
  for (const Controller::Condition& c : t.conditions)
    if (c.mode == Controller::ConditionMode::Trigger) params_[c.parameter].b = false;
}

// The any-state list goes before the state's own, and in both the first transition that holds
// wins, so list order is priority.
const Controller::Transition* Animator::chooseTransition(int layer) {
  const Controller::Layer& l = ctrl_->layers()[layer];
  const Playing& cur = layers_[layer].current;
  for (const Controller::Transition& t : l.anyState) {
    // Without this, an any-state transition whose condition stays true would keep restarting its
    // own target.
    if (t.target == cur.state) continue;
    if (t.hasExitTime && cur.time < t.exitTime) continue;
    if (conditionsHold(t)) return &t;
  }
  for (const Controller::Transition& t : l.states[cur.state].transitions) {
    // The time is not wrapped in a loop, so in forward play an exit time of 0.9 is met at 0.9 and
    // still met at 1.1 or 2.3.
    if (t.hasExitTime && cur.time < t.exitTime) continue;
    if (conditionsHold(t)) return &t;
  }
  return nullptr;
}

float Animator::stateSpeed(const Controller::State& s) const {
  float speed = s.speed;
  if (s.speedParameter >= 0) speed *= params_[s.speedParameter].f;
  // A negative speed plays the state backwards; a non-finite one makes it stand still.
  return std::isfinite(speed) ? speed : 0.0f;
}

// Callers index the result by clip, so out must match the order and number of m.clips.
void Animator::motionWeights(const Controller::Motion& m, std::vector<float>& out) const {
  switch (m.kind) {
    case Controller::MotionKind::Blend1D: blendWeights1D(m.thresholds, params_[m.parameterX].f, out); break;
    case Controller::MotionKind::Blend2D:
      blendWeights2D(m.positions, Vec2{params_[m.parameterX].f, params_[m.parameterY].f}, out);
      break;
    case Controller::MotionKind::Clip: out.assign(1, 1.0f); break;
    case Controller::MotionKind::None: out.clear(); break;
  }
}

float Animator::stateLength(const Controller::State& s) {
  // A state without motion counts as one second long, so its time still runs and exit times can be
  // met.
  if (s.motion.kind == Controller::MotionKind::None) return 1;
  motionWeights(s.motion, weights_);
  float length = 0;
  // Clips of 1 s and 2 s weighing 0.25 and 0.75 make a state 1.75 s long. The minimum below keeps
  // advance from dividing by zero.
  for (size_t i = 0; i < weights_.size(); ++i) length += weights_[i] * s.motion.clips[i].clip->length();
  return std::max(length, AnimationClip::kMinLength);
}

void Animator::advance(int layer, Playing& p, float delta, bool fireEvents) {
  const Controller::State& s = ctrl_->layers()[layer].states[p.state];
  // A delta of 0.1 s at speed 2 in a 0.5 s state moves the normalised time by 0.4.
  const float d = delta * stateSpeed(s) / stateLength(s);
  if (d == 0 || !std::isfinite(d)) return;
  const bool loop = s.motion.loop;
  const float from = p.time;
  // Looping time is left unwrapped because the event passes below and the exit times need the
  // whole passes.
  const float to = loop ? from + d : std::clamp(from + d, 0.0f, 1.0f);
  p.time = to;
  if (!fireEvents || s.motion.clips.empty() || to == from) return;

  // The events of the clip that weighs most (the first of equals).
  motionWeights(s.motion, weights_);
  size_t heaviest = 0;
  for (size_t i = 1; i < weights_.size(); ++i)
    if (weights_[i] > weights_[heaviest]) heaviest = i;
  const AnimationClip& clip = *s.motion.clips[heaviest].clip;
  const bool forward = to > from;
  std::vector<std::pair<float, size_t>> order;
  for (const AnimationClip::Event& e : clip.events()) {
    const float at = e.time / clip.length();
    if (loop) {
      // Passes k with the event at at + k inside [from, to) going forward, (to, from] back.
      const double first = forward ? std::ceil(double(from) - at) : std::floor(double(to) - at) + 1;
      // Going from 0.9 to 2.1 with an event at 0.5, first is ceil(0.4) = 1 and last is ceil(1.6) -
      // 1 = 1, so it fires once, at 1.5. The range is half open, so an event right where two
      // frames meet fires in one of them, not both.
      const double last = forward ? std::ceil(double(to) - at) - 1 : std::floor(double(from) - at);
      const int passes = static_cast<int>(std::min<double>(last - first + 1, kMaxPassesPerFrame));
      for (int k = 0; k < passes; ++k) {
        const float when = static_cast<float>(at + (forward ? first + k : last - k));
        // Times are negated going backwards, so one ascending sort gives the firing order in both
        // directions.
        order.emplace_back(forward ? when : -when, static_cast<size_t>(&e - clip.events().data()));
      }
    } else {
      // Time stops at 1 here, and the half-open range would leave out an event at the very end.
      // The second test fires it when the time first reaches 1; the backward line does the same at
      // 0.
      bool passed = forward ? (from <= at && at < to) || (at >= 1 && to >= 1 && from < 1)
                            : (to < at && at <= from) || (at <= 0 && to <= 0 && from > 0);
      if (passed) order.emplace_back(forward ? at : -at, static_cast<size_t>(&e - clip.events().data()));
    }
  }
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Queued rather than called, because an operation could change the state that step is working
  // on. The entries point into clips that ctrl_ keeps alive, which is why resetRun empties the
  // queue when the controller changes.
  for (const auto& [when, index] : order) pending_.push_back(PendingEvent{&clip.events()[index], &clip});
}

void Animator::sample(const Controller::State& s, float normalizedTime, std::vector<BonePose>& pose,
                      std::vector<uint8_t>& touched) {
  const size_t n = bones_.size();
  pose.resize(n);
  // Bit 1 marks a rotation as written and bit 2 a position. pose is not cleared, so an entry
  // without its bit may hold an old value and must not be used.
  touched.assign(n, 0);
  if (s.motion.kind == Controller::MotionKind::None) return;
  motionWeights(s.motion, weights_);
  // Running slerp over the clips that weigh anything: exact for two, order-stable for more.
  std::vector<float>& rotWeight = rotWeight_;
  std::vector<float>& posWeight = posWeight_;
  rotWeight.assign(n, 0.0f);
  posWeight.assign(n, 0.0f);
  float total = 0;
  for (size_t c = 0; c < s.motion.clips.size(); ++c) {
    const float w = weights_[c];
    if (w <= 0) continue;
    total += w;
    const Controller::ClipUse& use = s.motion.clips[c];
    const AnimationClip& clip = *use.clip;
    // The clips share one normalised time, so clips of 1 s and 0.6 s at 0.5 are read at 0.5 s and
    // 0.3 s and stay in step.
    const float t = clipSeconds(clip, normalizedTime, s.motion.loop);
    for (size_t k = 0; k < clip.tracks().size(); ++k) {
      const AnimationClip::Track& track = clip.tracks()[k];
      const int b = use.trackBones[k];
      if (!track.rotations.empty()) {
        const Quat q = clip.sampleRotation(track, t);
        rotWeight[b] += w;
        // Dividing by the sum so far gives a running average: after a clip of weight 0.5, weights
        // 0.3 and 0.2 mix in at 0.375 and 0.2, which leaves shares of 0.5, 0.3 and 0.2.
        pose[b].rotation = (touched[b] & 1) ? slerp(pose[b].rotation, q, w / rotWeight[b]) : q;
        touched[b] |= 1;
      }
      if (!track.positions.empty()) {
        const Vec3 p = clip.samplePosition(track, t);
        posWeight[b] += w;
        pose[b].position = (touched[b] & 2) ? lerp(pose[b].position, p, w / posWeight[b]) : p;
        touched[b] |= 2;
      }
    }
  }
  // Where some clips of a blend leave a bone alone, their share of it is the rest pose.
  for (size_t b = 0; b < n; ++b) {
    // If the clips that key this bone weigh 0.25 out of 1, it ends a quarter of the way from rest
    // to their pose.
    if ((touched[b] & 1) && rotWeight[b] < total)
      pose[b].rotation = slerp(rest_[b].rotation, pose[b].rotation, rotWeight[b] / total);
    if ((touched[b] & 2) && posWeight[b] < total)
      pose[b].position = lerp(rest_[b].position, pose[b].position, posWeight[b] / total);
  }
}

void Animator::step(float delta) {
  if (!ready()) return;
  // A negative or non-finite delta becomes 0: no time passes, but transitions are still tried and
  // the pose is still written.
  if (!(delta >= 0) || !std::isfinite(delta)) delta = 0;
  const auto& layers = ctrl_->layers();
  const size_t n = bones_.size();
  // Layers mix into this buffer in order, later ones over earlier ones. Starting from rest returns
  // a bone that no layer touches to its rest rotation.
  pose_ = rest_;
  for (size_t li = 0; li < layers.size(); ++li) {
    const int layer = static_cast<int>(li);
    LayerRun& run = layers_[li];
    advance(layer, run.current, delta, true);
    if (run.next.state >= 0) {
      // Both sides of a fade keep running, and both queue their events.
      advance(layer, run.next, delta, true);
      run.fadeElapsed += delta;
      if (run.fadeElapsed >= run.fadeDuration) {
        // The target keeps the time it gained during the fade. With next empty again, the code
        // below may start another transition in this same step.
        run.current = run.next;
        run.next = Playing{};
      }
    }
    // No transition is looked for while a fade runs, so a trigger set meanwhile waits for its end.
    if (run.next.state < 0) {
      if (const Controller::Transition* t = chooseTransition(layer)) {
        consumeTriggers(*t);
        const bool loop = layers[li].states[t->target].motion.loop;
        const Playing target{t->target, loop ? t->offset : std::clamp(t->offset, 0.0f, 1.0f)};
        // Switching at once for zero or less also keeps fadeDuration above zero for the division
        // further down.
        if (t->duration <= 0) {
          run.current = target;
        } else {
          run.next = target;
          run.fadeElapsed = 0;
          run.fadeDuration = t->duration;
        }
      }
    }

    const float w = run.weight;
    // A layer without weight has still advanced, used up triggers and queued events; just its pose
    // work is skipped.
    if (w <= 0) continue;
    const std::vector<bool>& mask = layers[li].mask;
    sample(layers[li].states[run.current.state], run.current.time, fromPose_, touchedFrom_);
    const bool fading = run.next.state >= 0;
    float fade = 0;
    if (fading) {
      sample(layers[li].states[run.next.state], run.next.time, toPose_, touchedTo_);
      fade = clamp01(run.fadeElapsed / run.fadeDuration);
    }
    for (size_t b = 0; b < n; ++b) {
      // An empty mask lets the layer drive all bones.
      if (!mask.empty() && !mask[b]) continue;
      const uint8_t tf = touchedFrom_[b], tt = fading ? touchedTo_[b] : 0;
      if (!(tf | tt)) continue;
      BonePose& out = pose_[b];
      if ((tf | tt) & 1) {
        Quat v = fromPose_[b].rotation;
        // A side of the fade that does not key this bone is replaced by the result of the layers
        // below, so the bone eases to or from that instead of jumping.
        if (fading) v = slerp((tf & 1) ? fromPose_[b].rotation : out.rotation, (tt & 1) ? toPose_[b].rotation : out.rotation, fade);
        out.rotation = w >= 1 ? v : slerp(out.rotation, v, w);
      }
      if ((tf | tt) & 2) {
        Vec3 v = fromPose_[b].position;
        if (fading) v = lerp((tf & 2) ? fromPose_[b].position : out.position, (tt & 2) ? toPose_[b].position : out.position, fade);
        out.position = w >= 1 ? v : lerp(out.position, v, w);
      }
    }
  }
  for (size_t b = 0; b < n; ++b) {
    Object* bone = bones_[b].get();
    // Empty when binding did not find the bone or its object has since gone.
    if (!bone) continue;
    bone->transform().setLocalRotation(pose_[b].rotation);
    // Bones without position keys in this controller keep their position, so other code can move
    // them.
    if (movesPosition_[b]) bone->transform().setLocalPosition(pose_[b].position);
  }
  // Comes last, so the operations see the finished pose and can play a state or swap the
  // controller without upsetting the loops above.
  fireEvents();
}

void Animator::fireEvents() {
  if (pending_.empty()) return;
  std::vector<PendingEvent> events;
  // Emptying pending_ before the calls lets an operation reset or step the animator without
  // changing the list being walked.
  events.swap(pending_);
  // An event may swap the controller; its clips must outlive this loop.
  const std::shared_ptr<const AnimatorController> keep = ctrl_;
  std::vector<Ref<Component>> receivers;
  // Handles taken in advance, since an operation may add or destroy components during the loop. A
  // component added by one gets none of this batch.
  for (const auto& c : object().components()) receivers.emplace_back(c.get());
  for (const PendingEvent& pe : events) {
    const std::string& op = pe.event->operation;
    const Arg arg = toArg(pe.event->arg);
    bool found = false;
    for (const Ref<Component>& ref : receivers) {
      Component* c = ref.get();
      if (!c || c->destroyPending()) continue;
      const TypeInfo* info = TypeRegistry::get().of(*c);
      // The loop goes on after a match, so several components with the same operation are all
      // called.
      if (!info || !info->operation(op)) continue;
      found = true;
      // Starts as true so that an operation that throws before the result is assigned is not
      // reported as having a bad argument.
      bool fits = true;
      engine().dispatch(*c, "animation event", [&] { fits = TypeRegistry::call(*c, op, arg); });
      if (!fits)
        warnOnce("eventarg:" + op, "Animator " + object().path() + ": the argument of event \"" + op + "\" in " +
                                       pe.clip->name() + " does not fit " + c->typeName() + "." + op);
    }
    if (!found)
      warnOnce("event:" + op, "Animator " + object().path() + ": no component takes event \"" + op + "\" of " +
                                  pe.clip->name());
  }
}

}  // namespace rr
