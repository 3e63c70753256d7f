/*
 * Answers a bot's questions about the current frame: where an object is, what a widget says, how
 * the player's body moves, which enemies stand. Lookups by path go through find(), and a missing
 * object mostly comes back as nullptr or an empty optional. Senses keeps nothing between calls,
 * while the two watches do: FallWatch is fed a body's height and uprightness, KillWatch a list
 * such as enemies() returns. Both compare a frame with earlier ones and need reset() before a new
 * level.
 */
#include "app/bot/senses.h"

#include "app/bot/steering.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/engine.h"
#include "core/object.h"
#include "physics/box_collider.h"
#include "physics/rigid_body.h"
#include "render/camera.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/ui_hit_test.h"

namespace rr {

std::string Senses::scene() const { return engine_.scenes().activeSceneName(); }

double Senses::time() const { return engine_.clock().gameTime; }

bool Senses::frozen() const { return engine_.clock().timeScale == 0; }

// The active scene is searched before the persistent one, so its object wins when both have the
// path. An object waiting to be destroyed counts as absent.
Object* Senses::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (Scene* s = engine_.scenes().activeScene())
    if (Object* o = s->find(path); o && !o->destroyPending()) return o;
  if (Object* o = engine_.scenes().persistentScene().find(path); o && !o->destroyPending()) return o;
  return nullptr;
}

bool Senses::shown(std::string_view path) const {
  Object* o = find(path);
  return o && o->activeInHierarchy();
}

std::optional<Vec3> Senses::position(std::string_view path) const {
  Object* o = find(path);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  return o->transform().position();
}

// Carries the corners of the first collider that is not a trigger into world space and returns the
// axis-aligned box around them. For a turned object that box is larger than the solid.
std::optional<Senses::Box> Senses::box(std::string_view path) const {
  Object* o = find(path);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  const BoxCollider* solid = nullptr;
  for (auto* c : o->getComponents<BoxCollider>())
    if (!c->isTrigger) {
      solid = c;
      break;
    }
  if (!solid) return std::nullopt;
  Box out{Vec3{1e9f, 1e9f, 1e9f}, Vec3{-1e9f, -1e9f, -1e9f}};
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the sides: i = 5 is binary 101 and takes +x, -y, +z.
    const Vec3 corner{solid->center.x + solid->size.x * ((i & 1) ? 0.5f : -0.5f),
                      solid->center.y + solid->size.y * ((i & 2) ? 0.5f : -0.5f),
                      solid->center.z + solid->size.z * ((i & 4) ? 0.5f : -0.5f)};
    const Vec3 w = o->transform().transformPoint(corner);
    out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
    out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
  }
  return out;
}

std::optional<std::string> Senses::text(std::string_view path) const {
  Object* o = find(path);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  if (auto* t = o->getComponentInChildren<Text>()) return t->text;
  return std::nullopt;
}

std::optional<int> Senses::number(std::string_view path) const {
  const std::optional<std::string> shown = text(path);
  if (!shown) return std::nullopt;
  int value = 0;
  const char* end = shown->data() + shown->size();
  // from_chars stops at the first character that does not fit, so "3/5" leaves `at` short of the
  // end and gives nothing. A number too large for int sets `problem`.
  const auto [at, problem] = std::from_chars(shown->data(), end, value);
  if (problem != std::errc() || at != end) return std::nullopt;
  return value;
}

std::optional<float> Senses::slider(std::string_view path) const {
  // There is no test for being active here: a hidden slider still gives its value.
  Object* o = find(path);
  if (!o) return std::nullopt;
  if (auto* s = o->getComponent<Slider>()) return s->value();
  return std::nullopt;
}

Button* Senses::pressable(std::string_view path) const {
  Object* o = find(path);
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* b = o->getComponent<Button>();
  auto* rt = o->getComponent<RectTransform>();
  if (!b || !rt || !b->acceptsInput()) return nullptr;
  const Vec2 screen{kScreenWidth, kScreenHeight};
  Rect r = rt->screenRect(screen);
  // If the hit test picks another widget at the centre, the button is refused. A rect at x 860 of
  // width 200 is tried at x 960.
  return UiHitTest::pick(engine_, {r.x + r.width / 2, r.y + r.height / 2}, screen) == b ? b : nullptr;
}

namespace {
// Depth first, the first shown object of that name.
Object* findNamed(Object* o, std::string_view name) {
  if (!o->activeInHierarchy() || o->destroyPending()) return nullptr;
  if (o->name() == name) return o;
  for (Object* c : o->children())
    if (Object* hit = findNamed(c, name)) return hit;
  return nullptr;
}
}  // namespace

Object* Senses::body(std::string_view playerPath) const {
  Object* player = find(playerPath);
  // A player riding a platform is carried under it: look for it by name.
  if (!player && playerPath.find('/') == std::string_view::npos)
    if (Scene* s = engine_.scenes().activeScene())
      for (Object* root : s->roots())
        if ((player = findNamed(root, playerPath))) break;
  if (!player || !player->activeInHierarchy()) return nullptr;
  if (Object* hips = player->find("Ragdoll/Hips")) return hips;
  // The course's player names its hips after the body the triggers know.
  if (Object* hips = player->find("Ragdoll/Devil ragdoll")) return hips;
  // Bodies built another way: the first rigid body under the player.
  if (auto* rb = player->getComponentInChildren<RigidBody>()) return &rb->object();
  return nullptr;
}

std::optional<Vec3> Senses::bodyPosition(std::string_view playerPath) const {
  if (Object* b = body(playerPath)) return b->transform().position();
  return std::nullopt;
}

std::optional<Vec3> Senses::bodyVelocity(std::string_view playerPath) const {
  if (Object* b = body(playerPath))
    if (auto* rb = b->getComponent<RigidBody>()) return rb->velocity();
  return std::nullopt;
}

float Senses::bodyUpright(std::string_view playerPath) const {
  if (Object* b = body(playerPath)) return b->transform().up().y;
  // Keeps an absent body from reading as one that lies flat in FallWatch.
  return 1;
}

namespace {
Vec3 flat(Vec3 v, Vec3 fallback) {
  v.y = 0;
  float l = v.length();
  return l > 1e-4f ? v / l : fallback;
}
}  // namespace

Vec3 Senses::viewForward() const {
  Camera* c = Camera::main();
  return c ? flat(c->transform().forward(), Vec3::forward()) : Vec3::forward();
}

Vec3 Senses::viewRight() const {
  Camera* c = Camera::main();
  return c ? flat(c->transform().right(), Vec3::right()) : Vec3::right();
}

std::vector<SeenEnemy> Senses::enemies(Vec3 from, std::string_view groupPath) const {
  std::vector<SeenEnemy> out;
  Object* group = find(groupPath);
  if (!group || !group->activeInHierarchy()) return out;
  for (Object* e : group->children()) {
    if (!e->activeInHierarchy() || e->destroyPending()) continue;
    SeenEnemy seen;
    seen.object = e;
    seen.position = e->transform().position();
    // Stays at 100 when there is no bar, so KillWatch does not take a missing bar for an empty
    // one.
    seen.health = 100;
    if (Object* bar = e->find("HealthBar/Bar"))
      if (auto* s = bar->getComponent<Slider>()) seen.health = s->value();
    out.push_back(seen);
  }
  // Squared distances sort like real ones, and height counts too. Enemies equally far away keep
  // their order as children.
  std::stable_sort(out.begin(), out.end(), [&](const SeenEnemy& a, const SeenEnemy& b) {
    return (a.position - from).lengthSquared() < (b.position - from).lengthSquared();
  });
  return out;
}

// Enemies are remembered by path, since an object may be gone by the next frame. A counted entry
// stays in the list, which keeps it from being counted again. Without reset() before a change of
// scene, uncounted entries whose paths no longer resolve would become kills.
void KillWatch::update(const std::vector<SeenEnemy>& shown, const Senses& see, std::string_view) {
  for (const SeenEnemy& e : shown) {
    const std::string path = e.object->path();
    auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.path == path; });
    if (it == seen_.end()) {
      if (e.health <= 0) continue;  // beaten before it was ever seen standing
      // This first height stays the reference. An enemy first seen at 2.0 counts as sunk below 1.4
      // if no mesh point lies within 1 m; without a mesh, height alone decides.
      seen_.push_back({path, e.position.y, false});
      it = seen_.end() - 1;
    }
    if (it->counted) continue;
    // Below the ground it stood on and off the walkable mesh: in the water.
    const bool sunk = e.position.y < it->height - 0.6f && !onMesh(e.position, 1);
    if (e.health > 0 && !sunk) continue;
    it->counted = true;
    ++kills_;
  }
  // Those no longer shown at all.
  for (Seen& s : seen_)
    if (!s.counted && !see.shown(s.path)) {
      s.counted = true;
      ++kills_;
    }
}

void KillWatch::reset() {
  seen_.clear();
  kills_ = 0;
}

// Dropping below the remembered floor and lying flat feed one count. `time` has to be zero or
// above, because -1 in lowSince_ means that the body is not low.
bool FallWatch::update(float upright, float height, double time) {
  bool counted = false;
  // The ground under the body follows it up at once and down no faster than walking down a
  // slope goes; a fall leaves it behind, and a fall is 3 m below it.
  if (!floor_ || height > *floor_) {
    floor_ = height;
  } else if (!dropped_) {
    const double dt = lastTime_ ? std::max(0.0, time - *lastTime_) : 0;
    // At 0.02 s a frame the floor sinks by at most 0.04 m. A body going from 10 to 6 in one second
    // leaves it at 8, a gap of 2 and no fall.
    floor_ = std::max(height, *floor_ - static_cast<float>(2 * dt));
  }
  lastTime_ = time;
  if (!dropped_ && height < *floor_ - 3) {
    dropped_ = true;
    // Already counted when it went flat on the way down.
    if (!down_) {
      ++falls_;
      counted = true;
    }
  } else if (dropped_ && height > *floor_ - 1) {
    dropped_ = false;  // back up: brought back to a flag, or climbed out
  } else if (dropped_ && height < *floor_ - 50) {
    floor_ = height;  // gone for good; a later landing starts afresh
  }
  // Between 0.45 and 0.8 nothing changes here, so wobbling around one limit does not count again.
  // A body low since 10.0 s counts once the time is past 10.3.
  if (upright < 0.45f) {
    if (lowSince_ < 0) lowSince_ = time;
    if (!down_ && !counted && !dropped_ && time - lowSince_ > 0.3) {
      down_ = true;
      ++falls_;
      counted = true;
    }
  } else if (upright > 0.8f) {
    lowSince_ = -1;
    down_ = false;
  }
  return counted;
}

void FallWatch::reset() {
  falls_ = 0;
  down_ = false;
  dropped_ = false;
  lowSince_ = -1;
  floor_.reset();
  lastTime_.reset();
}

}  // namespace rr
