/*
 * Builds an AnimatorController from a JSON document and checks it on the way, so that what comes
 * out refers to parameters, states and bones by index instead of by name. Text arrives through
 * load() or through the loader registered with Assets, and both hand it to fromText, which runs
 * one Reader over the parsed document. The Reader takes parameters before layers, because states
 * and conditions look parameters up as they are read. The first fault in the document throws and
 * ends the read, and fromText turns it into a null result with an error text.
 */
#include "animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include "animation/animation_clip.h"
#include "animation/animation_data.h"
#include "net/json_reader.h"
#include "scene/asset_ref.h"
#include "scene/scene_builder.h"

namespace rr {

// Linear search that gives the index into parameters_, or -1 when no parameter has the name. The
// Reader calls it while parsing, so it finds only the parameters read so far.
int AnimatorController::findParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// The index is local to the given layer, so the same state name may occur in several layers with
// different results. A layer out of range gives -1, the same answer as an unknown name.
int AnimatorController::findState(int layer, std::string_view name) const {
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[layer].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Working state of a single parse; it writes straight into the controller it refers to, which must
// outlive it. ctx tracks the place in the document for error messages, so each push needs its pop
// on the normal path. After a failure the pops are skipped, which does no harm because the
// exception ends the whole read.
struct AnimatorController::Reader {
  AnimatorController& c;
  ReadContext ctx;
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  std::map<std::string, int, std::less<>> boneIndex;

  // Gives a bone its index at first sight and the same index ever after. The size before the push
  // is the position the new name will take: "Hips" gets 0, "Spine" gets 1, and a second "Hips"
  // leaves the map as it is and returns 0 again.
  int bone(const std::string& name) {
    auto [it, added] = boneIndex.emplace(name, static_cast<int>(c.bones_.size()));
    if (added) c.bones_.push_back(name);
    return it->second;
  }

  // Loads each clip path once per controller and shares it between all uses, while every use gets
  // its own ClipUse. trackBones runs parallel to the clip's tracks: entry i is the controller bone
  // index that track i moves. This is also the only place where bones enter the controller.
  ClipUse clip(const json& owner) {
    const std::string path = animation_data::required<std::string>(owner, "clip", ctx);
    ClipUse use;
    auto it = clips.find(path);
    if (it == clips.end()) {
      std::string error;
      std::shared_ptr<const AnimationClip> loaded = AnimationClip::load(path, error);
      // Pushed around the failure only, so that a clip that cannot be loaded is reported at its
      // "clip" member and not at the object that holds it.
      ctx.push("clip");
      if (!loaded) ctx.fail(error);
      ctx.pop();
      // Reached only with a loaded clip, since a failure has thrown by now; the cache therefore
      // never holds null and the use of tracks() below needs no check.
      it = clips.emplace(path, std::move(loaded)).first;
    }
    use.clip = it->second;
    for (const AnimationClip::Track& t : use.clip->tracks()) use.trackBones.push_back(bone(t.bone));
    return use;
  }

  // Resolves the parameter named by a member of `owner` to its index and insists on one of the
  // given types. readParameters must have run before, or every name would be unknown.
  int parameter(const json& owner, const char* member, std::initializer_list<ParameterType> types) {
    const std::string name = animation_data::required<std::string>(owner, member, ctx);
    ctx.push(member);
    const int p = c.findParameter(name);
    if (p < 0) ctx.fail("no parameter " + quotedText(name));
    // The index is valid here because fail() leaves by exception when p is negative.
    const ParameterType type = c.parameters_[p].type;
    if (std::find(types.begin(), types.end(), type) == types.end())
      ctx.fail("parameter " + quotedText(name) + " has the wrong type for this use");
    ctx.pop();
    return p;
  }

  void readParameters(const json& d) {
    // Parameters are optional; a controller without them loads, as long as nothing in its layers
    // names one.
    if (!d.contains("parameters")) return;
    ctx.push("parameters");
    const json& ps = d["parameters"];
    animation_data::expectArray(ps, ctx);
    std::set<std::string> seen;
    for (size_t i = 0; i < ps.size(); ++i) {
      ctx.pushIndex(i);
      const json& p = ps[i];
      animation_data::expectObject(p, ctx, {"name", "type", "default"}, "a parameter object");
      Parameter param;
      param.name = animation_data::required<std::string>(p, "name", ctx);
      // The empty test comes first, so an empty name is never put into `seen` and gets its own
      // message instead of being called a duplicate.
      if (param.name.empty() || !seen.insert(param.name).second) {
        ctx.push("name");
        ctx.fail(param.name.empty() ? "a parameter name cannot be empty"
                                    : "parameter " + quotedText(param.name) + " is named twice");
      }
      const std::string type = animation_data::required<std::string>(p, "type", ctx);
      if (type == "float") {
        param.type = ParameterType::Float;
        param.defaultFloat = animation_data::optional<float>(p, "default", 0.0f, ctx);
      } else if (type == "int") {
        param.type = ParameterType::Int;
        param.defaultInt = animation_data::optional<int>(p, "default", 0, ctx);
      } else if (type == "bool") {
        param.type = ParameterType::Bool;
        param.defaultBool = animation_data::optional<bool>(p, "default", false, ctx);
      } else if (type == "trigger") {
        param.type = ParameterType::Trigger;
        // Even a default of false is refused, so a trigger cannot be declared as set from the
        // start.
        if (p.contains("default")) {
          ctx.push("default");
          ctx.fail("a trigger has no default");
        }
      } else {
        ctx.push("type");
        ctx.fail("expected \"float\", \"int\", \"bool\" or \"trigger\", got " + json(type).dump());
      }
      c.parameters_.push_back(std::move(param));
      ctx.pop();
    }
    ctx.pop();
  }

  // Fills `m` with clips and, in parallel, their positions (2D) or thresholds (1D), so index i
  // means the same motion in both lists. A 1D blend uses parameterX alone.
  void readBlend(const json& b, Motion& m, bool twoD) {
    if (twoD) {
      animation_data::expectObject(b, ctx, {"x", "y", "motions"}, "a 2D blend {\"x\", \"y\", \"motions\"}");
      m.kind = MotionKind::Blend2D;
      m.parameterX = parameter(b, "x", {ParameterType::Float});
      m.parameterY = parameter(b, "y", {ParameterType::Float});
    } else {
      animation_data::expectObject(b, ctx, {"parameter", "motions"}, "a 1D blend {\"parameter\", \"motions\"}");
      m.kind = MotionKind::Blend1D;
      m.parameterX = parameter(b, "parameter", {ParameterType::Float});
    }
    if (!b.contains("motions")) ctx.fail("missing \"motions\"");
    ctx.push("motions");
    const json& ms = b["motions"];
    animation_data::expectArray(ms, ctx);
    // Needed for the front() calls below, which have no meaning on an empty list.
    if (ms.empty()) ctx.fail("a blend needs at least one motion");
    for (size_t i = 0; i < ms.size(); ++i) {
      ctx.pushIndex(i);
      const json& e = ms[i];
      if (twoD)
        animation_data::expectObject(e, ctx, {"clip", "position"}, "a motion {\"clip\", \"position\"}");
      else
        animation_data::expectObject(e, ctx, {"clip", "threshold"}, "a motion {\"clip\", \"threshold\"}");
      ClipUse use = clip(e);
      if (twoD) {
        use.position = animation_data::required<Vec2>(e, "position", ctx);
        for (const Vec2& other : m.positions)
          if (other == use.position) {
            ctx.push("position");
            ctx.fail("two motions share this position");
          }
        m.positions.push_back(use.position);
      } else {
        use.threshold = animation_data::required<float>(e, "threshold", ctx);
        // Keeps the thresholds strictly ascending, so neighbouring motions always have a distance
        // above zero between them. Equal values fail too: 0, 0.5, 0.5 is refused at index 2.
        if (!m.thresholds.empty() && !(use.threshold > m.thresholds.back())) {
          ctx.push("threshold");
          ctx.fail("thresholds must increase");
        }
        m.thresholds.push_back(use.threshold);
      }
      // Each motion is compared with the first, which is enough to make all of them agree. The
      // test on i skips the first motion, when m.clips is still empty.
      if (i > 0 && use.clip->loop() != m.clips.front().clip->loop())
        ctx.fail("the motions of a blend must all loop or all not loop");
      m.clips.push_back(std::move(use));
      ctx.pop();
    }
    ctx.pop();
    m.loop = m.clips.front().clip->loop();
  }

  // Reads one transition of a state or of the layer's any-state list. `layer` must already hold
  // the names of all its states, as the target is stored as an index into them and cannot lead to
  // another layer.
  Transition readTransition(const json& t, const Layer& layer) {
    animation_data::expectObject(t, ctx, {"to", "conditions", "exitTime", "duration", "offset"}, "a transition object");
    Transition tr;
    const std::string to = animation_data::required<std::string>(t, "to", ctx);
    for (size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == to) tr.target = static_cast<int>(i);
    if (tr.target < 0) {
      ctx.push("to");
      ctx.fail("no state " + quotedText(to) + " in layer " + quotedText(layer.name));
    }
    if (t.contains("exitTime")) {
      tr.hasExitTime = true;
      tr.exitTime = animation_data::required<float>(t, "exitTime", ctx);
      // There is no upper limit, so an exit time such as 2.5 is accepted, unlike the offset, which
      // must stay within a single pass.
      if (tr.exitTime < 0) {
        ctx.push("exitTime");
        ctx.fail("an exit time cannot be negative");
      }
    }
    tr.duration = animation_data::optional<float>(t, "duration", 0.0f, ctx);
    tr.offset = animation_data::optional<float>(t, "offset", 0.0f, ctx);
    if (tr.duration < 0 || tr.offset < 0 || tr.offset > 1) {
      ctx.push(tr.duration < 0 ? "duration" : "offset");
      ctx.fail(tr.duration < 0 ? "a duration cannot be negative" : "an offset lies within 0..1");
    }
    if (t.contains("conditions")) {
      ctx.push("conditions");
      const json& cs = t["conditions"];
      animation_data::expectArray(cs, ctx);
      for (size_t i = 0; i < cs.size(); ++i) {
        ctx.pushIndex(i);
        tr.conditions.push_back(readCondition(cs[i]));
        ctx.pop();
      }
      ctx.pop();
    }
    // An exit time alone is enough, and so are conditions alone. An empty "conditions" array
    // counts as none.
    if (tr.conditions.empty() && !tr.hasExitTime)
      ctx.fail("a transition needs conditions or an exit time, or it would be taken every frame");
    return tr;
  }

  // The parameter's type decides which tests are allowed: none for a trigger, "is" for a bool,
  // "greater" or "less" for a float, and those two plus "equals" and "notEquals" for an int.
  Condition readCondition(const json& j) {
    animation_data::expectObject(j, ctx, {"parameter", "is", "equals", "notEquals", "greater", "less"}, "a condition object");
    Condition cond;
    cond.parameter = parameter(j, "parameter",
                               {ParameterType::Float, ParameterType::Int, ParameterType::Bool, ParameterType::Trigger});
    const ParameterType type = c.parameters_[cond.parameter].type;
    // Counts the tests present, so that a condition such as {"greater": 1, "less": 5} is refused
    // instead of one test silently winning. A range takes two conditions in the list.
    const int ops = int(j.contains("is")) + int(j.contains("equals")) + int(j.contains("notEquals")) +
                    int(j.contains("greater")) + int(j.contains("less"));
    if (type == ParameterType::Trigger) {
      if (ops != 0) ctx.fail("a trigger condition has no test: it holds while the trigger is set");
      cond.mode = ConditionMode::Trigger;
      return cond;
    }
    if (ops != 1) ctx.fail("a condition has exactly one of \"is\", \"equals\", \"notEquals\", \"greater\", \"less\"");
    if (type == ParameterType::Bool) {
      if (!j.contains("is")) ctx.fail("a bool condition tests {\"is\": true|false}");
      cond.mode = animation_data::required<bool>(j, "is", ctx) ? ConditionMode::If : ConditionMode::IfNot;
      return cond;
    }
    if (j.contains("is")) ctx.fail("\"is\" tests bool parameters");
    if (type == ParameterType::Float && (j.contains("equals") || j.contains("notEquals")))
      ctx.fail("float parameters are tested with \"greater\" or \"less\"");
    // Int parameters read their number as an int, so the document is checked against the
    // parameter's own type; the result becomes a float because the threshold field serves both
    // types.
    auto number = [&](const char* member) {
      if (type == ParameterType::Int) return static_cast<float>(animation_data::required<int>(j, member, ctx));
      return animation_data::required<float>(j, member, ctx);
    };
    // Exactly one of these four lines takes effect: the count above is 1 and "is" has been ruled
    // out.
    if (j.contains("equals")) cond.mode = ConditionMode::Equals, cond.threshold = number("equals");
    if (j.contains("notEquals")) cond.mode = ConditionMode::NotEquals, cond.threshold = number("notEquals");
    if (j.contains("greater")) cond.mode = ConditionMode::Greater, cond.threshold = number("greater");
    if (j.contains("less")) cond.mode = ConditionMode::Less, cond.threshold = number("less");
    return cond;
  }

  void readLayers(const json& d) {
    if (!d.contains("layers")) ctx.fail("missing \"layers\"");
    ctx.push("layers");
    const json& ls = d["layers"];
    animation_data::expectArray(ls, ctx);
    if (ls.empty()) ctx.fail("a controller needs at least one layer");
    // Mask names wait here, one entry per layer, because later layers can still add bones. If
    // layer 0 brings in 3 bones and layer 1 two more, the mask of layer 0 needs 5 flags.
    std::vector<std::vector<std::string>> masks(ls.size());
    for (size_t li = 0; li < ls.size(); ++li) {
      ctx.pushIndex(li);
      const json& l = ls[li];
      animation_data::expectObject(l, ctx, {"name", "weight", "mask", "defaultState", "states", "anyStateTransitions"},
                   "a layer object");
      Layer layer;
      layer.name = animation_data::required<std::string>(l, "name", ctx);
      layer.weight = animation_data::optional<float>(l, "weight", 1.0f, ctx);
      if (layer.weight < 0 || layer.weight > 1) {
        ctx.push("weight");
        ctx.fail("a layer weight lies within 0..1");
      }
      if (l.contains("mask")) {
        masks[li] = animation_data::required<std::vector<std::string>>(l, "mask", ctx);
        // An empty entry in `masks` stands for "no mask given" further down, so an explicit empty
        // list would be taken as its opposite, every bone.
        if (masks[li].empty()) {
          ctx.push("mask");
          ctx.fail("an empty mask would let the layer move nothing; leave \"mask\" out for every bone");
        }
      }
      if (!l.contains("states")) ctx.fail("missing \"states\"");
      ctx.push("states");
      const json& ss = l["states"];
      animation_data::expectArray(ss, ctx);
      if (ss.empty()) ctx.fail("a layer needs at least one state");
      // Names first: transitions may lead to states further down.
      for (size_t si = 0; si < ss.size(); ++si) {
        ctx.pushIndex(si);
        animation_data::expectObject(ss[si], ctx,
                     {"name", "clip", "blend1d", "blend2d", "speed", "speedParameter", "transitions"},
                     "a state object");
        State s;
        s.name = animation_data::required<std::string>(ss[si], "name", ctx);
        for (const State& other : layer.states)
          if (other.name == s.name) {
            ctx.push("name");
            ctx.fail("state " + quotedText(s.name) + " is named twice in this layer");
          }
        if (s.name.empty()) {
          ctx.push("name");
          ctx.fail("a state name cannot be empty");
        }
        layer.states.push_back(std::move(s));
        ctx.pop();
      }
      for (size_t si = 0; si < ss.size(); ++si) {
        ctx.pushIndex(si);
        const json& sj = ss[si];
        // The reference stays good because the first pass has added every state; nothing grows
        // layer.states from here on, and index si means the same state in the document and in the
        // layer.
        State& s = layer.states[si];
        // Zero is allowed: a state without any motion loads with an empty clip list, so code that
        // uses a motion cannot count on a first clip.
        const int motions = int(sj.contains("clip")) + int(sj.contains("blend1d")) + int(sj.contains("blend2d"));
        if (motions > 1) ctx.fail("a state holds one of \"clip\", \"blend1d\" and \"blend2d\"");
        if (sj.contains("clip")) {
          s.motion.kind = MotionKind::Clip;
          s.motion.clips.push_back(clip(sj));
          s.motion.loop = s.motion.clips.front().clip->loop();
        } else if (sj.contains("blend1d") || sj.contains("blend2d")) {
          const bool twoD = sj.contains("blend2d");
          ctx.push(twoD ? "blend2d" : "blend1d");
          readBlend(sj[twoD ? "blend2d" : "blend1d"], s.motion, twoD);
          ctx.pop();
        }
        // The sign is not checked, so a negative speed is accepted.
        s.speed = animation_data::optional<float>(sj, "speed", 1.0f, ctx);
        if (sj.contains("speedParameter")) s.speedParameter = parameter(sj, "speedParameter", {ParameterType::Float});
        ctx.pop();
      }
      // Transitions once every state of the layer is known.
      for (size_t si = 0; si < ss.size(); ++si) {
        if (!ss[si].contains("transitions")) continue;
        ctx.pushIndex(si);
        ctx.push("transitions");
        const json& ts = ss[si]["transitions"];
        animation_data::expectArray(ts, ctx);
        for (size_t ti = 0; ti < ts.size(); ++ti) {
          ctx.pushIndex(ti);
          Transition tr = readTransition(ts[ti], layer);
          layer.states[si].transitions.push_back(std::move(tr));
          ctx.pop();
        }
        ctx.pop();
        ctx.pop();
      }
      ctx.pop();  // states
      if (l.contains("defaultState")) {
        const std::string name = animation_data::required<std::string>(l, "defaultState", ctx);
        // Cleared so that a name without a match can be told from a match; when the member is
        // absent, the layer keeps the value it was constructed with.
        layer.defaultState = -1;
        for (size_t i = 0; i < layer.states.size(); ++i)
          if (layer.states[i].name == name) layer.defaultState = static_cast<int>(i);
        if (layer.defaultState < 0) {
          ctx.push("defaultState");
          ctx.fail("no state " + quotedText(name) + " in this layer");
        }
      }
      if (l.contains("anyStateTransitions")) {
        ctx.push("anyStateTransitions");
        const json& ts = l["anyStateTransitions"];
        animation_data::expectArray(ts, ctx);
        for (size_t ti = 0; ti < ts.size(); ++ti) {
          ctx.pushIndex(ti);
          layer.anyState.push_back(readTransition(ts[ti], layer));
          ctx.pop();
        }
        ctx.pop();
      }
      c.layers_.push_back(std::move(layer));
      ctx.pop();
    }
    ctx.pop();
    // Masks last: by then every bone a clip animates has its index.
    for (size_t li = 0; li < masks.size(); ++li) {
      // A layer without a mask keeps an empty flag list, which has to be read as "all bones" and
      // not as "none".
      if (masks[li].empty()) continue;
      std::vector<bool>& mask = c.layers_[li].mask;
      mask.assign(c.bones_.size(), false);
      // Names must equal those used by the clip tracks, and naming a bone does not include its
      // children. A name that no clip animates has no index and is skipped without an error.
      for (const std::string& b : masks[li])
        if (auto it = boneIndex.find(b); it != boneIndex.end()) mask[it->second] = true;
    }
  }

  void read(const json& d) {
    animation_data::expectObject(d, ctx, {"parameters", "layers"}, "a controller object");
    readParameters(d);
    readLayers(d);
  }
};

// Returns null and fills `error` when the text does not parse or breaks a rule. `name` is kept as
// the controller's name and also labels the messages. Only DataError is caught here; other
// exceptions pass through to the caller.
std::shared_ptr<AnimatorController> AnimatorController::fromText(std::string_view text, const std::string& name,
                                                                 std::string& error) {
  json doc;
  if (!parseDocument(text, name, doc, error)) return nullptr;
  auto c = std::make_shared<AnimatorController>();
  c->name_ = name;
  Reader reader{*c, ReadContext(), {}, {}};
  try {
    reader.read(doc);
  } catch (const DataError& e) {
    error = dataErrorText(name, e);
    // The half-filled controller is dropped here, so callers never see one that was read in part.
    return nullptr;
  }
  return c;
}

// Reads the asset's text and uses its path as the controller's name. A failure to read it reports
// through `error` just like a failure to parse.
std::shared_ptr<AnimatorController> AnimatorController::load(const std::string& assetPath, std::string& error) {
  std::string text;
  if (!animation_data::readAsset(assetPath, text, error)) return nullptr;
  return fromText(text, assetPath, error);
}

namespace {

// The initialiser runs during static initialisation and exists for its side effect, the
// registration; the bool is never read, hence maybe_unused.
[[maybe_unused]] const bool registeredControllers = [] {
  Assets::registerLoader(typeid(AnimatorController), [](const std::string& file) -> std::shared_ptr<void> {
    const std::string name = Assets::pathOf(file);
    std::string text, error;
    // A loader has no error parameter, so both failures leave as exceptions that carry the
    // message.
    if (!Assets::readFile(file, text)) throw std::runtime_error(name + ": cannot be read");
    auto c = AnimatorController::fromText(text, name, error);
    if (!c) throw std::runtime_error(error);
    // Converting to shared_ptr<void> keeps the original deleter, so the controller is still
    // destroyed as its real type.
    return c;
  });
  return true;
}();

}  // namespace

}  // namespace rr
