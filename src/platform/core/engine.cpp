/*
 * Drives the game frame by frame and owns the life of objects and components. A frame advances the
 * clock, runs first-frame callbacks, fixed physics steps, frame steps, routines and delayed calls,
 * then after-frame steps, and only then frees what was marked for destruction. The passes walk
 * components_ by index; a freed component leaves a null there until compactComponents closes the
 * gaps at the end of the frame. Between beginBuild and endBuild new objects get no callbacks, so a
 * group can be put together before any of it wakes.
 */
#include "core/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>

#include "core/component.h"

namespace rr {

namespace {
Engine* g_current = nullptr;
constexpr double kMaxFrameDelta = 1.0 / 3.0;  // a long stall must not run hundreds of steps
constexpr double kSlack = 1e-9;
}  // namespace

// Engines nest like a stack: the newest is current, and its destructor brings back the one before.
// They must be destroyed in reverse order of creation.
Engine::Engine() : previous_(g_current) { g_current = this; }

Engine::~Engine() {
  // Emptied first, so the teardown below sends no system objectDestroyed.
  systems_.clear();
  if (Scene* a = scenes_.activeOwned_.get()) unloadScene(*a);
  if (scenes_.persistent_) unloadScene(*scenes_.persistent_);
  // Objects still left here are freed without disabled or destroyed callbacks.
  while (!objects_.empty()) {
    Object& o = *objects_.back();
    detach(o);
    freeObject(o);
  }
  g_current = previous_;
}

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// ---- the frame ------------------------------------------------------------------------

void Engine::frame(double seconds) {
  if (seconds < 0) seconds = 0;
  clock_.frame++;
  clock_.realFrameDelta = seconds;
  clock_.realTime += seconds;
  // Only game time is capped and scaled; realTime gets the full value. A stall of 0.5 s at time
  // scale 1 adds 0.5 to realTime and 0.333 to gameTime.
  clock_.frameDelta = std::min(seconds, kMaxFrameDelta) * clock_.timeScale;
  clock_.gameTime += clock_.frameDelta;

  // Systems are called from a copy of the list, so one may add or remove systems during its call.
  // A system removed in mid-pass still gets its call in that pass.
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->frameStart(seconds);
  startPending();
  physicsSteps();
  // Physics callbacks may have enabled components; their first frame has to come before the frame
  // step, which skips those not started.
  startPending();
  stepAll(&Component::onFrame, "frame step", Component::kNoFrame);
  runRoutinesAndCalls();
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->animate(clock_.frameDelta);
  stepAll(&Component::onAfterFrame, "after frame", Component::kNoAfterFrame);
  destroyPending();
  scenes_.endOfFrame();
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->frameEnd();
  compactComponents();
}

void Engine::run(double seconds, double frameSeconds) {
  // Written as a negated test so that NaN is turned away too.
  if (!(frameSeconds > 0)) return;
  // Rounded to the nearest count, because the quotient may fall just short of a whole number: 1 s
  // in frames of 0.02 s gives 50.
  const double frames = std::floor(seconds / frameSeconds + 0.5);
  // Converting a count no integer holds is undefined; such a run is a caller's mistake.
  if (!(frames < 9e18)) throw std::invalid_argument("Engine::run: " + std::to_string(seconds) + " s is too many frames");
  for (int64_t i = 0, n = static_cast<int64_t>(frames); i < n; ++i) frame(frameSeconds);
}

void Engine::physicsSteps() {
  clock_.accumulator += clock_.frameDelta;
  // A frame of 0.05 s with a fixedStep of 0.02 runs two steps and carries 0.01 over to the next
  // frame. The slack lets a sum a hair under a full step count as one; the tiny negative rest this
  // can leave is set to zero after the loop. A fixedStep of zero or less runs no steps instead of
  // looping forever.
  while (clock_.fixedStep > 0 && clock_.accumulator + kSlack >= clock_.fixedStep) {
    clock_.accumulator -= clock_.fixedStep;
    clock_.fixedTime += clock_.fixedStep;
    clock_.inPhysicsStep = true;
    startPending();
    stepAll(&Component::onPhysicsStep, "physics step", Component::kNoPhysicsStep);
    for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->simulate(clock_.fixedStep);
    clock_.inPhysicsStep = false;
  }
  if (clock_.accumulator < 0) clock_.accumulator = 0;
}

template <class M>
void Engine::stepAll(M method, const char* what, uint8_t noStep) {
  // Components added during the pass start next time; their first frame comes first.
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // The base version of a step sets its bit in noSteps_ when it runs, so a class without that
    // step is called once and skipped from then on.
    if (!c || !c->live_ || !c->started_ || c->destroyPending_ || (c->noSteps_ & noStep)) continue;
    dispatch(*c, what, [&] { (c->*method)(); });
  }
}

void Engine::startPending() {
  while (!startQueue_.empty()) {
    std::vector<Component*> queue;
    // Swapped out because a first-frame callback may enable further components, which are queued
    // anew; the outer loop goes on until none are left.
    queue.swap(startQueue_);
    for (Component* c : queue) {
      // A component switched off and on before its start is queued twice; started_ drops the
      // second entry.
      if (!c || c->started_ || !c->live_) continue;  // re-queued when enabled again
      if (c->destroyPending_) continue;                 // destroyed before it ever ran a frame
      c->started_ = true;
      dispatch(*c, "first frame", [&] { c->onFirstFrame(); });
    }
  }
}

void Engine::runRoutinesAndCalls() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (!c || c->destroyPending_) continue;
    if (c->live_ && !c->routines_.empty()) c->runRoutines();
    // Read again because a routine may have led to the component being freed, which leaves null
    // here. Delayed calls need only created_, so they also run while the component is disabled;
    // routines need live_.
    c = components_[i];
    if (c && c->created_ && !c->delayed_.empty()) c->runDelayedCalls();
  }
}

void Engine::reportFailure(const Component& c, const char* what, std::exception_ptr e) {
  std::string message;
  // An exception_ptr can't be read directly; rethrowing it is the way to reach the message.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    message = ex.what();
  } catch (...) {
    message = "unknown failure";
  }
  std::string where = c.object_ ? c.object_->path() : std::string("?");
  Log::error(c.typeName() + " (" + where + ") failed in " + what + ": " + message);
}

// ---- objects and components -----------------------------------------------------------

Object* Engine::createObject(std::string name, Object* parent, Scene* scene) {
  // A child belongs to its parent's scene, whatever scene was passed in.
  if (parent) scene = parent->scene_;
  if (!scene) {
    if (!scenes_.active_) {
      scenes_.activeOwned_ = std::make_unique<Scene>("", -1);
      scenes_.active_ = scenes_.activeOwned_.get();
    }
    scene = scenes_.active_;
  }
  auto owned = std::unique_ptr<Object>(new Object(*this, *scene, std::move(name)));
  Object* o = owned.get();
  objects_.push_back(std::move(owned));
  // The object's own place in objects_, with which freeObject erases it without a search.
  o->self_ = std::prev(objects_.end());
  o->parent_ = parent;
  if (parent)
    parent->children_.push_back(o);
  else
    scene->roots_.push_back(o);
  if (buildDepth_ > 0) {
    o->building_ = true;
    built_.push_back(o);
  }
  return o;
}

void Engine::registerComponent(Component& c) {
  c.order_ = components_.size();
  components_.push_back(&c);
  ++componentListChanges_;
}

void Engine::refresh(Object& object) {
  if (object.building_) return;
  // Pre-order: a parent wakes before its children.
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Held as Refs, since a callback of one component may free another before its turn.
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.emplace_back(c.get());
    for (auto& c : comps)
      if (Component* live = c.get()) refresh(*live);
    // Pushed in reverse, so the stack hands the children back in their listed order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
}

// Brings the callbacks into line with the current state; calling it again without a change does
// nothing. The created callback needs only an active object, so a disabled component gets it too,
// but not the enabled one.
void Engine::refresh(Component& c) {
  Object& o = *c.object_;
  if (o.building_) return;
  Ref<Component> self(&c);
  if (o.activeInHierarchy() && !c.created_) {
    c.created_ = true;
    dispatch(c, "created", [&] { c.onCreated(); });
    if (!self) return;
  }
  // Worked out after onCreated, which may itself have changed the enabled flag or the object's
  // active state.
  bool want = o.activeInHierarchy() && c.enabled_ && c.created_;
  if (want && !c.live_) {
    c.live_ = true;
    dispatch(c, "enabled", [&] { c.onEnabled(); });
    // onEnabled may have disabled the component again, hence the second look at live_. The
    // first-frame callback is only queued here and runs from startPending().
    if (self && c.live_ && !c.started_) startQueue_.push_back(&c);
  } else if (!want && c.live_) {
    c.live_ = false;
    dispatch(c, "disabled", [&] { c.onDisabled(); });
    if (self) c.stopAllRoutines();
  }
}

void Engine::destroy(Object* object) {
  if (!object || object->destroyPending_) return;
  std::vector<Object*> stack{object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // The whole subtree is marked at once, so the passes skip it for the rest of the frame. Only
    // the top object is queued, and freeing it takes its descendants along.
    o->destroyPending_ = true;
    for (auto& c : o->components_) c->destroyPending_ = true;
    for (Object* ch : o->children_) stack.push_back(ch);
  }
  destroyQueue_.emplace_back(object);
}

void Engine::destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyComponentQueue_.emplace_back(component);
}

std::vector<Component*> Engine::liveComponents() const {
  std::vector<Component*> out;
  for (Component* c : components_)
    if (c && !c->destroyPending_) out.push_back(c);
  return out;
}

void Engine::destroyPending() {
  // Callbacks may ask for more destruction; the loop repeats until both queues are empty. In each
  // round single components go before objects.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      if (c->live_) {
        c->live_ = false;
        dispatch(*c, "disabled", [&] { c->onDisabled(); });
        if (!ref) continue;
        c->stopAllRoutines();
      }
      if (c->created_) dispatch(*c, "destroyed", [&] { c->onDestroyed(); });
      if (!ref) continue;
      auto& list = c->object_->components_;
      // Searched for only now, as the callbacks may have changed the list.
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        // Ownership is taken out before the erase, so the component's destructor runs at the end
        // of this block, when neither the object nor components_ lists it any more.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        freeComponent(*owned);
      }
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objs)
      if (Object* o = ref.get()) destroyNow(*o);
  }
}

void Engine::destroyNow(Object& object) {
  Ref<Object> self(&object);
  // The whole tree is disabled before any of it gets its destroyed callback. A callback may free
  // the object itself, so self is checked after each stage.
  disableTree(object);
  if (!self) return;
  destroyCallbacks(object);
  if (!self) return;
  detach(object);
  freeObject(object);
}

static void preOrder(Object& root, std::vector<Ref<Object>>& out) {
  out.emplace_back(&root);
  for (Object* c : root.children()) preOrder(*c, out);
}

void Engine::disableTree(Object& object) {
  std::vector<Ref<Object>> order;
  preOrder(object, order);
  for (auto& ref : order) {
    Object* o = ref.get();
    if (!o) continue;
    o->destroyPending_ = true;
    // Walked by index with the size read each round, because a callback may add or remove
    // components.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroyPending_ = true;
      if (!c->live_) continue;
      c->live_ = false;
      dispatch(*c, "disabled", [&] { c->onDisabled(); });
      // The pointer is compared before it is used: if the callback removed the component, another
      // one or none is at this index.
      if (i < o->components_.size() && o->components_[i].get() == c) c->stopAllRoutines();
    }
  }
}

void Engine::destroyCallbacks(Object& object) {
  std::vector<Ref<Object>> order;
  preOrder(object, order);
  for (auto& ref : order) {
    Object* o = ref.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->created_) {
        c->created_ = false;  // once only
        dispatch(*c, "destroyed", [&] { c->onDestroyed(); });
      }
    }
  }
}

namespace {

// Teardown goes newest first, so the one being removed is usually last: searched from the
// back, a whole scene goes in linear time.
void eraseOne(std::vector<Object*>& list, Object* o) {
  auto it = std::find(list.rbegin(), list.rend(), o);
  // The base() of a reverse iterator points one past its element, hence the step first. With three
  // entries and a match on the last, it.base() is the end and next(it).base() is index 2.
  if (it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace

void Engine::detach(Object& object) {
  if (object.parent_) {
    eraseOne(object.parent_->children_, &object);
    object.parent_ = nullptr;
    Transform::posesMoved();
  } else {
    eraseOne(object.scene_->roots_, &object);
  }
}

// The object must already be unlinked from its parent or scene, by detach() or by the caller. No
// callbacks run on its components here. Systems are told while the components still exist.
void Engine::freeObject(Object& object) {
  // Children first; each child is still linked to this object until it goes.
  while (!object.children_.empty()) {
    Object* child = object.children_.back();
    object.children_.pop_back();
    child->parent_ = nullptr;
    Transform::posesMoved();
    freeObject(*child);
  }
  for (EngineSystem* s : std::vector<EngineSystem*>(systems_)) s->objectDestroyed(object);
  for (auto& c : object.components_) freeComponent(*c);
  object.components_.clear();
  // Taken off built_ as well, or endBuild() would later meet a pointer to a deleted object.
  if (object.building_) eraseOne(built_, &object);
  objects_.erase(object.self_);  // deletes the object
}

void Engine::freeComponent(Component& c) {
  // Set to null, not erased, so the indexes of a pass in progress stay valid. The check makes sure
  // that the place still holds this component.
  if (c.order_ < components_.size() && components_[c.order_] == &c) components_[c.order_] = nullptr;
  std::replace(startQueue_.begin(), startQueue_.end(), &c, static_cast<Component*>(nullptr));
  componentsDirty_ = true;
  ++componentListChanges_;
}

void Engine::compactComponents() {
  if (!componentsDirty_) return;
  componentsDirty_ = false;
  // Packs in place and keeps the order: A, null, B becomes A, B with order_ 0 and 1. The write
  // index never gets ahead of the read position.
  size_t out = 0;
  for (Component* c : components_) {
    if (!c) continue;
    c->order_ = out;
    components_[out++] = c;
  }
  components_.resize(out);
}

void Engine::unloadScene(Scene& scene) {
  // Worked on as a copy, since callbacks may create or remove roots.
  auto roots = scene.roots_;
  std::vector<Ref<Object>> refs(roots.begin(), roots.end());
  for (auto& r : refs) {
    Object* o = r.get();
    if (!o) continue;
    o->destroyPending_ = true;
    disableTree(*o);
  }
  for (auto& r : refs)
    if (Object* o = r.get()) destroyCallbacks(*o);
  // Unlinked from the scene in one pass, not one search per root; objects a callback
  // made meanwhile stay.
  std::unordered_set<Object*> leaving;
  // A root that a callback gave a parent or moved to another scene is no longer in this list; it
  // is unlinked by detach() below.
  for (auto& r : refs)
    if (Object* o = r.get(); o && !o->parent_ && o->scene_ == &scene) leaving.insert(o);
  std::erase_if(scene.roots_, [&](Object* o) { return leaving.count(o) > 0; });
  for (auto& r : refs)
    if (Object* o = r.get()) {
      if (!leaving.count(o)) detach(*o);
      freeObject(*o);
    }
}

// ---- building -------------------------------------------------------------------------

void Engine::beginBuild() { ++buildDepth_; }

void Engine::endBuild() {
  // Builds nest, and only the outermost end wakes the objects. A call without an open build does
  // nothing.
  if (buildDepth_ == 0 || --buildDepth_ > 0) return;
  std::vector<Object*> built;
  built.swap(built_);
  std::vector<Ref<Object>> refs;
  for (Object* o : built) {
    // Cleared on all objects before the first refresh, so a callback that reaches another object
    // of the group finds it ready to wake as well.
    o->building_ = false;
    refs.emplace_back(o);
  }
  for (auto& r : refs) {
    Object* o = r.get();
    if (!o) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) refresh(*o->components_[i]);
  }
}

void Engine::abortBuild() {
  if (buildDepth_ == 0) return;
  --buildDepth_;
  std::vector<Object*> built;
  // Everything collected so far is taken, so aborting an inner build also frees what the outer one
  // has made.
  built.swap(built_);
  std::vector<Ref<Object>> refs(built.begin(), built.end());
  // Newest first. A child made after its parent goes before it; whatever was freed along with
  // another object shows up as a null Ref.
  for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
    Object* o = it->get();
    if (!o) continue;
    detach(*o);
    freeObject(*o);
  }
}

// ---- systems and broadcasts -----------------------------------------------------------

void Engine::addSystem(EngineSystem* system) {
  // Adding a system twice has no effect, so it is called once per pass.
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::removeSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::broadcastFocus(bool focused) {
  // Goes over a snapshot: components made by a callback are not told, and live_ is read at each
  // turn, so one that an earlier callback disabled is passed over.
  for (Component* c : liveComponents())
    if (c->live_) dispatch(*c, "focus", [&] { c->onFocus(focused); });
}

void Engine::broadcastPause(bool paused) {
  for (Component* c : liveComponents())
    if (c->live_) dispatch(*c, "pause", [&] { c->onPause(paused); });
}

}  // namespace rr
