/*
 * Builds object trees from prefabs and from live objects, and checks that references end up in the
 * right copy. Prefab text is parsed first and instantiated afterwards, so faults of shape show on
 * reading while an unresolved id shows only on instantiating. References within the copied tree
 * must point into the new copy, and those to objects outside it must stay as they are. A failed
 * build must leave no object or component behind.
 */
#include "scene/instantiate.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "scene/prefab.h"
#include "scene_test_support.h"
#include "test_components.h"

namespace rr {
namespace {

// Each test gets a new engine and log capture, so checks for an empty scene or an exact list of
// messages start from nothing. The console is muted because some tests cause errors on purpose.
class InstantiateTest : public ::testing::Test {
 protected:
  InstantiateTest() { Log::setConsole(false); }
  ~InstantiateTest() override { Log::setConsole(true); }

  // Returns null when the text doesn't parse. It uses EXPECT because the ASSERT macros can't be
  // used in a function that returns a value. The fixed path reappears at the front of error
  // messages.
  std::shared_ptr<Prefab> prefab(const char* text) {
    std::string error;
    auto p = Prefab::fromText(text, "prefabs/Unit.json", error);
    EXPECT_TRUE(p) << error;
    return p;
  }

  Engine engine_;
  LogCapture log_;
};

TEST_F(InstantiateTest, PrefabCopiesWakeAtOnceWithTheirOwnReferences) {
  // The root refers to "arm" before that object appears in the text, so ids can't be resolved in
  // one pass from top to bottom.
  auto unit = prefab(R"({"objects": [
    {"id": "root", "name": "Unit", "components": [
       {"type": "TestMover", "fields": {"buddy": {"ref": "arm"}, "target": {"ref": "root"}}}],
     "children": [{"id": "arm", "name": "Arm", "components": [{"type": "TestMover", "fields": {"buddy": {"ref": "root"}}}]}]}
  ]})");
  Object* holder = engine_.createObject("Holder");
  Object* a = instantiate(*unit, holder, Vec3{1, 2, 3}, Quat::euler(0, 90, 0));
  Object* b = instantiate(*unit);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->name(), "Unit(Clone)");
  EXPECT_EQ(a->parent(), holder);
  EXPECT_EQ(a->find("Arm")->name(), "Arm");
  EXPECT_LT(distance(a->transform().position(), Vec3{1, 2, 3}), 1e-5f);
  EXPECT_LT(angleBetween(a->transform().rotation(), Quat::euler(0, 90, 0)), 0.01f);

  // Both copies come from one prefab, so a reference that leaked from one into the other would
  // fail here.
  for (Object* copy : {a, b}) {
    auto* brain = copy->getComponent<TestMover>();
    auto* arm = copy->find("Arm")->getComponent<TestMover>();
    EXPECT_EQ(brain->buddy.get(), arm);
    EXPECT_EQ(brain->target.get(), copy);
    EXPECT_EQ(arm->buddy.get(), brain);  // an object id for a component field: its first TestMover
    EXPECT_TRUE(brain->createdCalled && brain->enabledCalled);  // in the same frame
    // The buddy was already set when the created callback ran, even though it sits further down
    // the tree. Components may therefore use their references there.
    EXPECT_EQ(brain->buddyWhenCreated, arm);
  }
}

TEST_F(InstantiateTest, APrefabThatDoesNotBuildLeavesNothing) {
  // Parsing accepts the unknown id "nobody"; it is refused only when instantiated. The faulty
  // component is in the child, below a root whose own component has no fault.
  auto bad = prefab(R"({"objects": [{"components": [{"type": "TestMover"}],
                         "children": [{"components": [{"type": "TestMover", "fields": {"buddy": {"ref": "nobody"}}}]}]}]})");
  EXPECT_EQ(instantiate(*bad), nullptr);
  EXPECT_EQ(log_.texts(), std::vector<std::string>{"Prefab couldn't be instantiated: prefabs/Unit.json: "
                                                   "objects[0].children[0].components[0].fields.buddy: no object or "
                                                   "component with id \"nobody\""});
  // Three views of the same clean-up: the engine's components, the component type's own count of
  // living instances, and the roots of the scene.
  EXPECT_TRUE(engine_.liveComponents().empty());
  EXPECT_EQ(TestMover::alive, 0);
  EXPECT_TRUE(engine_.scenes().activeScene()->roots().empty());
}

// Faults of shape give a null prefab and a message through the error argument, before any object
// is made.
TEST_F(InstantiateTest, PrefabShapeIsCheckedWhenRead) {
  std::string error;
  EXPECT_EQ(Prefab::fromText(R"({"objects": [{}, {}]})", "prefabs/Two.json", error), nullptr);
  EXPECT_EQ(error, "prefabs/Two.json: objects: a prefab has exactly one root object");
  EXPECT_EQ(Prefab::fromText(R"({"objects": [{}], "extra": 1})", "prefabs/X.json", error), nullptr);
  EXPECT_EQ(error, "prefabs/X.json: extra: unknown member");
}

TEST_F(InstantiateTest, ClonesMapReferencesInsideTheTreeAndKeepThoseOutside) {
  Object* outside = engine_.createObject("Outside");
  auto* outsideMover = outside->addComponent<TestMover>();
  Object* root = engine_.createObject("Root");
  root->transform().setPosition({4, 0, 0});
  Object* child = engine_.createObject("Child", root);
  Object* off = engine_.createObject("Off", root);
  off->setActive(false);
  auto* rootMover = root->addComponent<TestMover>();
  auto* childMover = child->addComponent<TestMover>();
  auto* mixed = child->addComponent<TestMixed>();
  rootMover->buddy = childMover;
  rootMover->target = outside;
  rootMover->count = 42;
  rootMover->mood = TestMood::Sleepy;
  rootMover->history = {TestStats{5, 1, {"x"}}};
  childMover->buddy = rootMover;
  // Mixes a reference inside the tree, one outside it and a null, to test each rule within a
  // single list.
  childMover->crew = {rootMover, outsideMover, nullptr};
  childMover->target = child;
  childMover->setEnabled(false);
  mixed->value = 9;
  // A reference to itself must become the copy's reference to itself, not one back to the
  // original.
  mixed->other = mixed;

  Object* copy = instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Root(Clone)");
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->transform().position(), (Vec3{4, 0, 0}));
  Object* copyChild = copy->find("Child");
  ASSERT_NE(copyChild, nullptr);
  // Objects that are switched off are copied too, and stay off.
  EXPECT_FALSE(copy->find("Off")->activeSelf());

  auto* c1 = copy->getComponent<TestMover>();
  auto* c2 = copyChild->getComponent<TestMover>();
  auto* cm = copyChild->getComponent<TestMixed>();
  ASSERT_TRUE(c1 && c2 && cm);
  EXPECT_NE(c1, rootMover);
  EXPECT_EQ(c1->count, 42);
  EXPECT_EQ(c1->mood, TestMood::Sleepy);
  ASSERT_EQ(c1->history.size(), 1u);
  EXPECT_EQ(c1->history[0].notes, std::vector<std::string>{"x"});
  EXPECT_EQ(c1->buddy.get(), c2);
  // The target isn't part of the copied tree, so the clone shares it with the original.
  EXPECT_EQ(c1->target.get(), outside);
  EXPECT_EQ(c2->buddy.get(), c1);
  EXPECT_EQ(c2->target.get(), copyChild);
  // The null entry keeps its place, so the list still has three elements in the same order.
  ASSERT_EQ(c2->crew.size(), 3u);
  EXPECT_EQ(c2->crew[0].get(), c1);
  EXPECT_EQ(c2->crew[1].get(), outsideMover);
  EXPECT_EQ(c2->crew[2].get(), nullptr);
  // The disabled state belongs to the component and is copied along with its fields.
  EXPECT_FALSE(c2->enabled());
  EXPECT_EQ(cm->value, 9);
  EXPECT_EQ(cm->other.get(), cm);
  EXPECT_TRUE(c1->createdCalled);
  // The original is untouched.
  EXPECT_EQ(rootMover->buddy.get(), childMover);
  EXPECT_EQ(mixed->other.get(), mixed);
}

}  // namespace
}  // namespace rr
