/*
 * Turns clip JSON into checked key tracks and events, and samples those tracks at a given clip
 * time. Both load and the asset loader registered at the end read the file and hand its text to
 * fromText, which parses it, runs read over the document and turns a DataError into the error
 * string. read enforces what sampling relies on, such as the order and range of key times, so the
 * sampling code checks for little more than an empty key list.
 */
#include "animation/animation_clip.h"

#include <algorithm>
#include <set>

#include "animation/animation_data.h"
#include "net/json_reader.h"
#include "scene/asset_ref.h"
#include "scene/scene_builder.h"

namespace rr {

namespace {

// Keys are sorted by time. Before the first or after the last key a clip holds that key,
// unless it loops, when it blends across the wrap towards the other end.
template <class Key, class Mix>
auto sampleKeys(const std::vector<Key>& keys, float t, float length, bool loop, Mix mix) {
  // The list must not be empty, since front() and back() are read unchecked; both callers return
  // early when it is.
  const Key& first = keys.front();
  const Key& last = keys.back();
  if (keys.size() == 1) return first.value;
  if (t < first.time || t > last.time) {
    if (!loop) return t < first.time ? first.value : last.value;
    // The gap across the wrap runs from the last key over the clip's end to the first key. With
    // length 1 and keys at 0.2 and 0.8 the span is 0.4: t = 0.9 is 0.1 into it and t = 0.1 is 0.3
    // into it, so they blend 0.25 and 0.75 of the way to the first key.
    const float span = first.time + length - last.time;
    const float into = t > last.time ? t - last.time : t + length - last.time;
    return span > 0 ? mix(last.value, first.value, std::clamp(into / span, 0.0f, 1.0f)) : first.value;
  }
  // Finds the first key later than t, so a lies at or before t and b after it. It cannot be
  // begin(), because t is not before the first key here; end() means t is at the last key.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  if (it == keys.end()) return last.value;
  const Key& b = *it;
  const Key& a = *(it - 1);
  // The strictly increasing times that readKeys demands keep this divisor above zero.
  return mix(a.value, b.value, (t - a.time) / (b.time - a.time));
}

// Reads the keys of one track member; times strictly increasing within 0..length.
template <class Key, class ReadValue>
std::vector<Key> readKeys(const json& j, ReadContext& ctx, float length, ReadValue readValue) {
  animation_data::expectArray(j, ctx);
  std::vector<Key> keys;
  for (size_t i = 0; i < j.size(); ++i) {
    ctx.pushIndex(i);
    Key k{};
    k.time = animation_data::required<float>(j[i], "time", ctx);
    ctx.push("time");
    if (k.time < 0 || k.time > length) ctx.fail("a key time must lie within 0.." + animation_data::numberText(length));
    // Equal times are refused too, because sampleKeys divides by the distance between neighbouring
    // keys.
    if (!keys.empty() && !(k.time > keys.back().time)) ctx.fail("key times must increase");
    ctx.pop();
    k.value = readValue(j[i]);
    keys.push_back(k);
    ctx.pop();
  }
  return keys;
}

}  // namespace

Quat AnimationClip::sampleRotation(const Track& track, float seconds) const {
  // Animator::sample skips tracks without rotation keys, so this default does not reach a bone
  // from there.
  if (track.rotations.empty()) return Quat::identity();
  return sampleKeys(track.rotations, seconds, length_, loop_, [](Quat a, Quat b, float t) { return slerp(a, b, t); });
}

Vec3 AnimationClip::samplePosition(const Track& track, float seconds) const {
  if (track.positions.empty()) return Vec3::zero();
  return sampleKeys(track.positions, seconds, length_, loop_, [](Vec3 a, Vec3 b, float t) { return lerp(a, b, t); });
}

void AnimationClip::read(const void* document, ReadContext& ctx) {
  const json& d = *static_cast<const json*>(document);
  animation_data::expectObject(d, ctx, {"length", "loop", "bones", "events"}, "a clip object");
  length_ = animation_data::required<float>(d, "length", ctx);
  // Written as a negated comparison so that a NaN length is refused as well.
  if (!(length_ >= kMinLength)) {
    ctx.push("length");
    ctx.fail("a clip must last at least " + animation_data::numberText(kMinLength) + " s");
  }
  loop_ = animation_data::optional<bool>(d, "loop", false, ctx);

  if (d.contains("bones")) {
    ctx.push("bones");
    const json& bones = d["bones"];
    animation_data::expectArray(bones, ctx);
    std::set<std::string> seen;
    for (size_t i = 0; i < bones.size(); ++i) {
      ctx.pushIndex(i);
      const json& b = bones[i];
      animation_data::expectObject(b, ctx, {"bone", "rotations", "positions"}, "a bone track object");
      Track track;
      track.bone = animation_data::required<std::string>(b, "bone", ctx);
      if (track.bone.empty()) {
        ctx.push("bone");
        ctx.fail("a bone name cannot be empty");
      }
      // insert reports false for a name already in the set, so a second track for a bone is
      // refused, not merged with the first.
      if (!seen.insert(track.bone).second) {
        ctx.push("bone");
        ctx.fail("bone " + quotedText(track.bone) + " has a track already");
      }
      if (b.contains("rotations")) {
        ctx.push("rotations");
        track.rotations = readKeys<RotationKey>(b["rotations"], ctx, length_, [&](const json& k) {
          animation_data::expectObject(k, ctx, {"time", "euler", "rotation"}, "a key {\"time\", \"euler\" or \"rotation\"}");
          // Equal results mean that both members are there or neither is, and each case is
          // refused.
          if (k.contains("euler") == k.contains("rotation")) ctx.fail("a key has either \"euler\" or \"rotation\"");
          if (k.contains("euler")) return Quat::euler(animation_data::required<Vec3>(k, "euler", ctx));
          return animation_data::required<Quat>(k, "rotation", ctx);
        });
        ctx.pop();
      }
      if (b.contains("positions")) {
        ctx.push("positions");
        track.positions = readKeys<PositionKey>(b["positions"], ctx, length_, [&](const json& k) {
          animation_data::expectObject(k, ctx, {"time", "position"}, "a key {\"time\", \"position\"}");
          return animation_data::required<Vec3>(k, "position", ctx);
        });
        ctx.pop();
      }
      // Tests the keys read, not the members present, so an empty "rotations" or "positions" array
      // does not count as a key.
      if (track.rotations.empty() && track.positions.empty()) ctx.fail("a bone track needs at least one key");
      tracks_.push_back(std::move(track));
      ctx.pop();
    }
    ctx.pop();
  }

  if (d.contains("events")) {
    ctx.push("events");
    const json& events = d["events"];
    animation_data::expectArray(events, ctx);
    for (size_t i = 0; i < events.size(); ++i) {
      ctx.pushIndex(i);
      const json& e = events[i];
      animation_data::expectObject(e, ctx, {"time", "operation", "int", "float", "string"}, "an event object");
      Event ev{};
      ev.time = animation_data::required<float>(e, "time", ctx);
      if (ev.time < 0 || ev.time > length_) {
        ctx.push("time");
        ctx.fail("an event time must lie within 0.." + animation_data::numberText(length_));
      }
      ev.operation = animation_data::required<std::string>(e, "operation", ctx);
      if (ev.operation.empty()) {
        ctx.push("operation");
        ctx.fail("an operation name cannot be empty");
      }
      // With at most one argument member, at most one of the assignments below runs. With none,
      // ev.arg stays monostate.
      const int args = int(e.contains("int")) + int(e.contains("float")) + int(e.contains("string"));
      if (args > 1) ctx.fail("an event has at most one of \"int\", \"float\" and \"string\"");
      if (e.contains("int")) ev.arg = animation_data::required<int>(e, "int", ctx);
      if (e.contains("float")) ev.arg = animation_data::required<float>(e, "float", ctx);
      if (e.contains("string")) ev.arg = animation_data::required<std::string>(e, "string", ctx);
      events_.push_back(std::move(ev));
      ctx.pop();
    }
    ctx.pop();
    // Stable, so that events with the same time keep their order in the file.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
  }
}

std::shared_ptr<AnimationClip> AnimationClip::fromText(std::string_view text, const std::string& name,
                                                       std::string& error) {
  json doc;
  if (!parseDocument(text, name, doc, error)) return nullptr;
  auto clip = std::make_shared<AnimationClip>();
  clip->name_ = name;
  ReadContext ctx;
  // read fills the clip in place, so a failure can leave it half filled; returning nullptr drops
  // that clip, and the caller gets the message alone.
  try {
    clip->read(&doc, ctx);
  } catch (const DataError& e) {
    error = dataErrorText(name, e);
    return nullptr;
  }
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::load(const std::string& assetPath, std::string& error) {
  std::string text;
  if (!animation_data::readAsset(assetPath, text, error)) return nullptr;
  return fromText(text, assetPath, error);
}

namespace {

// Initialising this constant is what registers the loader; its value has no use. Unlike fromText,
// the loader reports a failure by throwing.
[[maybe_unused]] const bool registeredAnimationClips = [] {
  Assets::registerLoader(typeid(AnimationClip), [](const std::string& file) -> std::shared_ptr<void> {
    const std::string name = Assets::pathOf(file);
    std::string text, error;
    if (!Assets::readFile(file, text)) throw std::runtime_error(name + ": cannot be read");
    auto clip = AnimationClip::fromText(text, name, error);
    if (!clip) throw std::runtime_error(error);
    return clip;
  });
  return true;
}();

}  // namespace

}  // namespace rr
