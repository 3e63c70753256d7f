/*
 * Runs an engine by hand in 0.02 s frames and checks which callbacks components get and when, when
 * destruction takes hold, what handles then read, and how world poses follow the parents above
 * them. Recorder turns callbacks into "label:step" strings and pushes them through a global
 * pointer, which the fixture aims at its own list before the test body runs. Tests clear that list
 * between phases, so a comparison covers just what the calls since then caused. Creation,
 * activation and enabling act within the call itself; steps and destruction need engine.frame().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "core/engine.h"

namespace rr {
namespace {

// Null outside a running test; note() checks it and then drops the text, so a Recorder may get
// callbacks with no list to write to.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
 public:
  std::string label = "r";
  bool throwInFrame = false;
  int frames = 0;

 protected:
  void note(const std::string& what) {
    if (g_events) g_events->push_back(label + ":" + what);
  }
  void onCreated() override { note("created"); }
  void onEnabled() override { note("enabled"); }
  void onFirstFrame() override { note("first"); }
  void onPhysicsStep() override { note("physics"); }
  // Counts and notes before it throws, so a frame that fails still shows in frames and in the
  // events.
  void onFrame() override {
    ++frames;
    note("frame");
    if (throwInFrame) throw std::runtime_error("boom");
  }
  void onAfterFrame() override { note("after"); }
  void onDisabled() override { note("disabled"); }
  void onDestroyed() override { note("destroyed"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setConsole(false);
    g_events = &events;
  }
  // Runs before the fixture's members are destroyed, so callbacks caused by the engine's own
  // destruction find a null pointer and leave the list alone.
  void TearDown() override {
    g_events = nullptr;
    Log::setConsole(true);
  }
  std::vector<std::string> events;
  Engine engine;
};

// The created and enabled callbacks run inside addComponent, before it returns. The first-frame
// callback waits for engine.frame() and comes ahead of that frame's physics step.
TEST_F(LifecycleTest, CallbacksComeInFixedOrder) {
  Object* o = Object::create("A");
  o->addComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r:created", "r:enabled"}));
  events.clear();
  engine.frame(0.02);  // exactly one physics step at the default 0.02 s
  EXPECT_EQ(events, (std::vector<std::string>{"r:first", "r:physics", "r:frame", "r:after"}));
  events.clear();
  Object::destroy(o);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  engine.frame(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"r:disabled", "r:destroyed"})) << "no steps once destroyed";
}

// Classes with some of the steps: each keeps getting those it has, frame after frame, and
// one switched off and on again as well.
TEST_F(LifecycleTest, AClassGetsEveryStepItHasWhateverItLeavesOut) {
  struct AfterOnly : Component {
    int after = 0;
    void onAfterFrame() override { ++after; }
  };
  struct PhysicsOnly : Component {
    int steps = 0;
    void onPhysicsStep() override { ++steps; }
  };
  struct FrameOnly : Component {
    int frames = 0;
    void onFrame() override { ++frames; }
  };
  Object* o = Object::create("A");
  auto* a = o->addComponent<AfterOnly>();
  auto* p = o->addComponent<PhysicsOnly>();
  auto* f = o->addComponent<FrameOnly>();
  for (int i = 0; i < 3; ++i) engine.frame(0.02);
  f->setEnabled(false);
  engine.frame(0.02);
  f->setEnabled(true);
  for (int i = 0; i < 2; ++i) engine.frame(0.02);
  // Six frames ran: 3, then 1 with FrameOnly switched off, then 2. The other two components count
  // all 6, while FrameOnly misses the middle one and counts 3 + 2 = 5.
  EXPECT_EQ(a->after, 6);
  EXPECT_EQ(p->steps, 6);
  EXPECT_EQ(f->frames, 5);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoStepsUntilActivated) {
  Object* parent = Object::create("Pool");
  parent->setActive(false);
  // The child's own active flag is left alone; it counts as inactive because its parent is.
  // Switching the parent on later is enough to wake the component on the child.
  Object* child = Object::create("Enemy", parent);
  auto* r = child->addComponent<Recorder>();
  EXPECT_TRUE(events.empty()) << "created waits for the first activation";
  engine.frame(0.02);
  EXPECT_EQ(r->frames, 0);

  parent->setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:created", "r:enabled"}));
  engine.frame(0.02);
  EXPECT_EQ(r->frames, 1);

  events.clear();
  // No frame runs between these two calls, yet both callbacks are expected, so setActive delivers
  // them at once and an off-and-on pair is not cancelled out.
  parent->setActive(false);
  parent->setActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r:disabled", "r:enabled"})) << "created and first frame come once";
  // Here the object stays active and just the component is off, which must stop the frame step as
  // well.
  r->setEnabled(false);
  engine.frame(0.02);
  EXPECT_EQ(r->frames, 1) << "a disabled component gets no frame step";
}

// One component's exception must not end the pass: the other one still gets its frame, and the
// failure leaves exactly one error line.
TEST_F(LifecycleTest, FailureInOneCallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  auto* bad = Object::create("Bad")->addComponent<Recorder>();
  bad->label = "bad";
  bad->throwInFrame = true;
  auto* good = Object::create("Good")->addComponent<Recorder>();
  good->label = "good";
  engine.frame(0.02);
  EXPECT_EQ(good->frames, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("boom"), std::string::npos);
  // The search is case-sensitive and the label is "bad", so this matches the name of the object,
  // which tells a reader of the log where the failure happened.
  EXPECT_NE(log.lines()[0].text.find("Bad"), std::string::npos);
  engine.frame(0.02);
  EXPECT_EQ(bad->frames, 2) << "the failing component keeps running";
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestructionNotBefore) {
  Object* o = Object::create("A");
  Object* child = Object::create("B", o);
  auto* r = child->addComponent<Recorder>();
  // The handles cover the object passed to destroy, its child and a component on that child, so
  // the test also shows that destruction reaches down the hierarchy.
  Ref<Object> ro(o), rc(child);
  Ref<Recorder> rr(r);
  Object::destroy(o);
  EXPECT_TRUE(ro && rc && rr) << "still there until the end of the frame";
  // Lookups skip what is marked for destruction at once, while handles stay filled until the frame
  // ends. Code in between can hold an object that a search no longer returns.
  EXPECT_EQ(o->getComponentInChildren<Recorder>(), nullptr) << "but no longer found";
  engine.frame(0.02);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
  // A new object reusing the slot must not revive the old handle.
  Object::create("C");
  EXPECT_FALSE(ro);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  Object* o = Object::create("A");
  auto* a = o->addComponent<Recorder>();
  a->label = "a";
  auto* b = o->addComponent<Recorder>();
  b->label = "b";
  // Gets the first frame of both components over with, so that the events after the clear come
  // from the destruction and one ordinary frame.
  engine.frame(0.02);
  events.clear();
  // Both Recorders share a class and an object, and the overload for a component removes just the
  // one given. Its sibling must still get its step in the frame that destroys it.
  Object::destroy(a);
  engine.frame(0.02);
  EXPECT_EQ(o->getComponents<Recorder>().size(), 1u);
  EXPECT_EQ(std::count(events.begin(), events.end(), "a:destroyed"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "b:frame"), 1);
}

// A copy that removes itself when it is created (a second run-long service) never runs a
// frame of its own, not even the one before its destruction.
TEST_F(LifecycleTest, AComponentDestroyedBeforeItsFirstFrameNeverGetsIt) {
  Object* o = Object::create("A");
  auto* a = o->addComponent<Recorder>();
  a->label = "a";
  // Drops "r:created" and "r:enabled": addComponent ran those callbacks before the label was
  // changed to "a".
  events.clear();
  Object::destroy(a);
  engine.frame(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"a:disabled", "a:destroyed"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringFrameStartsBeforeItsFirstStep) {
  class Spawner : public Component {
   protected:
    void onFrame() override {
      // Without this flag a new Recorder would be added in every frame, and the second comparison
      // would hold the events of two of them.
      if (!done) {
        done = true;
        Object::create("Spawned")->addComponent<Recorder>();  // created inside addComponent
      }
    }
    bool done = false;
  };
  Object::create("Root")->addComponent<Spawner>();
  engine.frame(0.02);
  // The Recorder joined while the frame step was under way, so it has been created and enabled but
  // gets no step from this frame, not even the one after it. Its first frame comes with the next
  // call.
  EXPECT_EQ(events, (std::vector<std::string>{"r:created", "r:enabled"}));
  events.clear();
  engine.frame(0.02);
  EXPECT_EQ(events, (std::vector<std::string>{"r:first", "r:physics", "r:frame", "r:after"}));
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPoseOnReparent) {
  Object* a = Object::create("A");
  a->transform().setPosition({1, 2, 3});
  a->transform().setRotation(Quat::euler(0, 90, 0));
  Object* b = Object::create("B", a);
  b->transform().setLocalPosition({0, 0, 1});
  Vec3 p = b->transform().position();
  // The quarter turn about y carries the local offset (0, 0, 1) to (1, 0, 0); added to the
  // parent's (1, 2, 3) this gives (2, 2, 3).
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  // By default the world pose is kept, so the local values are worked out anew. Passing false, as
  // below, keeps the local values and lets the world pose change.
  b->setParent(nullptr);
  EXPECT_NEAR(distance(b->transform().position(), p), 0, 1e-5);
  EXPECT_EQ(b->path(), "B");
  b->setParent(a, false);
  EXPECT_EQ(b->path(), "A/B");
  EXPECT_EQ(a->find("B"), b);
  // Searching from the object takes a name below it, while searching from the scene takes the path
  // from a root.
  EXPECT_EQ(engine.scenes().activeScene()->find("A/B"), b);
}

// World poses are remembered between reads: each write above a limb, and each change of
// parent, must show in the limb's next read, as if worked out afresh.
TEST_F(LifecycleTest, WorldPoseFollowsEveryWriteAboveIt) {
  Object* root = Object::create("Root");
  Object* mid = Object::create("Mid", root);
  Object* leaf = Object::create("Leaf", mid);
  Object* other = Object::create("Other");
  other->transform().setPosition({0, 5, 0});
  leaf->transform().setLocalPosition({0, 0, 1});
  // Goes from the leaf upwards, and at each parent scales, then turns, then shifts the point;
  // another order gives other results. With the root at (1, 2, 3), turned 90 degrees and scaled by
  // 2, the leaf's (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3, 2, 3).
  auto fresh = [&] {  // the chain folded by hand from the root
    Vec3 p = leaf->transform().localPosition();
    Quat q = leaf->transform().localRotation();
    Vec3 s = leaf->transform().localScale();
    for (Object* o = leaf->parent(); o; o = o->parent()) {
      const Transform& t = o->transform();
      p = t.localPosition() + t.localRotation() * scale(t.localScale(), p);
      q = t.localRotation() * q;
      s = scale(t.localScale(), s);
    }
    return std::make_tuple(p, q, s);
  };
  // The writes build on one another and their order matters. Under Other, for instance, Mid keeps
  // its local (0, 1, 0), so the leaf lands at (0, 5, 0) + (0, 1, 0) + (0, 0, 1) = (0, 6, 1).
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"root moved", [&] { root->transform().setPosition({1, 2, 3}); }},
      {"root turned", [&] { root->transform().setRotation(Quat::euler(0, 90, 0)); }},
      {"root scaled", [&] { root->transform().setLocalScale({2, 2, 2}); }},
      {"mid moved", [&] { mid->transform().setLocalPosition({0, 1, 0}); }},
      {"mid under another parent", [&] { mid->setParent(other, false); }},
      {"mid back, keeping its world pose", [&] { mid->setParent(root, true); }},
  };
  for (const auto& [what, write] : writes) {
    (void)leaf->transform().position();  // remembered before the write
    write();
    const auto [p, q, s] = fresh();
    EXPECT_NEAR(distance(leaf->transform().position(), p), 0, 1e-5) << what;
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
    // hence the absolute value.
    EXPECT_NEAR(std::fabs(dot(leaf->transform().rotation(), q)), 1, 1e-6) << what;
    EXPECT_NEAR(distance(leaf->transform().lossyScale(), s), 0, 1e-5) << what;
    // The leaf's world position must map back to its local origin, which shows that the inverse
    // direction follows the write too.
    EXPECT_NEAR(distance(leaf->transform().inverseTransformPoint(p), {}), 0, 1e-4) << what;
  }
}

// A polite claim fails while another component holds the place, a plain claim replaces the holder,
// and a release by a component that is not the holder changes nothing.
TEST(Registration, ClaimsAndReleases) {
  Engine engine;
  struct Service : Component {};
  static Registration<Service> instance;
  auto* first = Object::create("S1")->addComponent<Service>();
  auto* second = Object::create("S2")->addComponent<Service>();
  EXPECT_TRUE(instance.claimIfFree(first));
  EXPECT_FALSE(instance.claimIfFree(second)) << "a live registration stays";
  instance.release(second);
  EXPECT_EQ(instance.get(), first);
  instance.claim(second);
  EXPECT_EQ(instance.get(), second);
  // Destroys the object that carries the holder. The registration empties once the frame has
  // ended, with no release call, and the place can be claimed again.
  Object::destroy(&second->object());
  engine.frame(0.02);
  EXPECT_FALSE(instance) << "gone with its owner";
  EXPECT_TRUE(instance.claimIfFree(first));
}

}  // namespace
}  // namespace rr
