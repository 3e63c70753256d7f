/*
 * Feeds scene files written as JSON strings to a SceneFileSource inside a real Engine and checks
 * both outcomes of a load. Scene text goes straight from memory into the source through load(),
 * while the prefabs it names are read from a temporary assets folder. A bad file must log exactly
 * one message with its JSON path and leave nothing behind. A good file must yield objects whose
 * values and references are set before the first callback runs. TestMover's static counters and
 * the values it records in onCreated() make the order of those steps visible.
 */
#include "scene/scene_file_source.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "scene/layers.h"
#include "scene_test_support.h"
#include "test_components.h"

namespace rr {
namespace {

// The ids matter here. "brain" names the object "arm" where a component is wanted, and that object
// comes later in the file; "armMover" points back at "brain", so the two form a cycle. A loader
// that resolved references while still building objects would fail on the first of them. The count
// of 1 is the value the override test expects to survive in an instance without overrides.
constexpr const char* kUnitPrefab = R"({"objects": [
  {"id": "root", "name": "Unit", "components": [
     {"type": "TestMover", "id": "brain", "fields": {"buddy": {"ref": "arm"}, "target": {"ref": "root"}, "count": 1}}],
   "children": [
     {"id": "arm", "name": "Arm", "components": [
        {"type": "TestMover", "id": "armMover", "fields": {"buddy": {"ref": "brain"}}}]}]}
]})";

// Members are built from the top down and destroyed from the bottom up. The engine is handed a
// pointer to source_, so source_ has to stand above engine_ to outlive it, and assets_ comes first
// so that the folder and the asset root last as long as both.
class SceneFileSourceTest : public ::testing::Test {
 protected:
  SceneFileSourceTest() {
    // Failing loads are expected here, so their messages are kept off the console; the tests read
    // them from log_ instead. The destructor switches the console on again without remembering how
    // it was set before.
    Log::setConsole(false);
    engine_.scenes().setSource(&source_);
    assets_.write("prefabs/Unit.json", kUnitPrefab);
    // The prefab places itself as a child, so expanding it without a check for cycles would not
    // end.
    assets_.write("prefabs/Loop.json", R"({"objects": [{"children": [{"prefab": "prefabs/Loop.json"}]}]})");
    // A string stands where an integer belongs. The error arises inside the prefab, so its message
    // has to carry two paths: that of the instance in the scene and that of the field in this
    // file.
    assets_.write("prefabs/BadInside.json",
                  R"({"objects": [{"components": [{"type": "TestMover", "fields": {"count": "x"}}]}]})");
  }
  ~SceneFileSourceTest() override { Log::setConsole(true); }

  // Registers the text under the bare name and loads it at once, returning whether that worked.
  // Messages show the name as a path, so "Bad" is reported as "scenes/Bad.json" although no such
  // file is written to disk. Tests call this again with the same name and count on the newer text
  // taking the place of the older.
  bool load(const std::string& name, const std::string& text) {
    source_.addText(name, text);
    return engine_.scenes().loadImmediately(name);
  }
  // Dereferences the active scene without a check, so it may be called only after a load has
  // succeeded. That is why tests put their first load in ASSERT_TRUE, which ends the test before a
  // null scene is used.
  Object* find(const std::string& path) { return engine_.scenes().activeScene()->find(path); }

  TempAssets assets_;
  SceneFileSource source_;
  Engine engine_;
  LogCapture log_;
};

// One refused file: a label for the failure trace, the scene text, and the complete log message it
// must cause.
struct BadScene {
  const char* what;
  const char* text;
  // Compared as a whole, so a change of wording in the loader has to be repeated here. Array
  // positions count from 0: a fault in the second object's first component starts with
  // "objects[1].components[0]". For the truncated file the text is 56 bytes long, and the parser
  // names byte 57, the place just past its end.
  const char* message;
};

// Every case starts with a good object, so each also shows that what was built before
// the error is gone.
const BadScene kBadScenes[] = {
    {"unknown component type", R"({"objects": [{"id": "a", "components": [{"type": "TestMover"}]},
        {"components": [{"type": "Nope"}]}]})",
     "scenes/Bad.json: objects[1].components[0].type: unknown component type \"Nope\""},
    {"unknown field", R"({"objects": [{"components": [{"type": "TestMover"}]},
        {"components": [{"type": "TestMover", "fields": {"sped": 2}}]}]})",
     "scenes/Bad.json: objects[1].components[0].fields.sped: unknown field of TestMover"},
    {"unknown enum name", R"({"objects": [{"components": [{"type": "TestMover", "fields": {"mood": "Happy"}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.mood: unknown TestMood value \"Happy\" (one of Calm, Angry, Sleepy)"},
    {"enum as a number", R"({"objects": [{"components": [{"type": "TestMover", "fields": {"mood": 1}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.mood: expected a TestMood name, got number"},
    {"wrong type", R"({"objects": [{"components": [{"type": "TestMover"}]},
        {"components": [{"type": "TestMover", "fields": {"speed": "fast"}}]}]})",
     "scenes/Bad.json: objects[1].components[0].fields.speed: expected a number, got string"},
    {"not an integer", R"({"objects": [{"components": [{"type": "TestMover", "fields": {"count": 2.5}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.count: expected an integer, got 2.5"},
    {"integer out of range",
     R"({"objects": [{"components": [{"type": "TestMover", "fields": {"count": 3000000000}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.count: integer 3000000000 is out of range"},
    {"bad element deep in an array of records",
     R"({"objects": [{"components": [{"type": "TestMover", "fields": {"history": [{"hp": 1}, {"hp": true}]}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.history[1].hp: expected an integer, got boolean"},
    {"unknown record field", R"({"objects": [{"components": [{"type": "TestMover", "fields": {"stats": {"hpp": 1}}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.stats.hpp: unknown field of TestStats"},
    {"dangling reference", R"({"objects": [{"id": "a", "components": [{"type": "TestMover"}]},
        {"children": [{"components": [{"type": "TestMover", "fields": {"buddy": {"ref": "ghost"}}}]}]}]})",
     "scenes/Bad.json: objects[1].children[0].components[0].fields.buddy: no object or component with id \"ghost\""},
    {"reference of the wrong type", R"({"objects": [{"id": "plain"},
        {"components": [{"type": "TestMover", "fields": {"buddy": {"ref": "plain"}}}]}]})",
     "scenes/Bad.json: objects[1].components[0].fields.buddy: \"plain\" is an object without such a component, not a "
     "TestMover"},
    {"duplicate id", R"({"objects": [{"id": "a"}, {"components": [{"type": "TestMover", "id": "a"}]}]})",
     "scenes/Bad.json: objects[1].components[0].id: duplicate id \"a\" (first at objects[0].id)"},
    {"truncated file", R"({"objects": [{"id": "a", "components": [{"type": "TestMo)",
     "scenes/Bad.json: malformed JSON at byte 57: parse error at line 1, column 57: syntax error while parsing value - "
     "invalid string: missing closing quote; last read: '\"TestMo'"},
    {"unknown layer", R"({"objects": [{"components": [{"type": "TestMover"}]}, {"layer": "Lava"}]})",
     "scenes/Bad.json: objects[1].layer: unknown layer \"Lava\""},
    {"unknown tag", R"({"objects": [{"tag": "Hero"}]})", "scenes/Bad.json: objects[0].tag: unknown tag \"Hero\""},
    {"unknown object member", R"({"objects": [{"name": "A", "colour": [1, 0, 0]}]})",
     "scenes/Bad.json: objects[0].colour: unknown member"},
    {"unknown top-level member", R"({"objects": [], "lights": []})", "scenes/Bad.json: lights: unknown member"},
    {"zero rotation", R"({"objects": [{"rotation": [0, 0, 0, 0]}]})",
     "scenes/Bad.json: objects[0].rotation: a rotation cannot have length 0"},
    {"short vector", R"({"objects": [{"position": [1, 2]}]})",
     "scenes/Bad.json: objects[0].position: expected 3 numbers, got 2"},
    {"persistent child", R"({"objects": [{"children": [{"persistent": true}]}]})",
     "scenes/Bad.json: objects[0].children[0].persistent: only root objects of a scene can be persistent"},
    {"asset path leaving the folder",
     R"({"objects": [{"components": [{"type": "TestMover", "fields": {"spawn": "../secret.json"}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.spawn: asset path \"../secret.json\" must not contain \"..\""},
    {"missing asset", R"({"objects": [{"components": [{"type": "TestMover", "fields": {"spawn": "prefabs/No.json"}}]}]})",
     "scenes/Bad.json: objects[0].components[0].fields.spawn: asset \"prefabs/No.json\" not found"},
    {"error inside a prefab", R"({"objects": [{"id": "u", "prefab": "prefabs/Unit.json"}, {"prefab": "prefabs/BadInside.json"}]})",
     "scenes/Bad.json: objects[1].prefab: prefabs/BadInside.json: objects[0].components[0].fields.count: expected an "
     "integer, got string"},
    {"prefab containing itself", R"({"objects": [{"prefab": "prefabs/Loop.json"}]})",
     "scenes/Bad.json: objects[0].prefab: prefabs/Loop.json: objects[0].children[0].prefab: prefab "
     "\"prefabs/Loop.json\" contains itself"},
    {"override of an unknown prefab object",
     R"({"objects": [{"prefab": "prefabs/Unit.json", "overrides": {"leg/TestMover": {"count": 2}}}]})",
     "scenes/Bad.json: objects[0].overrides[\"leg/TestMover\"]: no object with id \"leg\" in prefabs/Unit.json"},
    {"reference into a prefab instance that has no such id",
     R"({"objects": [{"id": "u", "prefab": "prefabs/Unit.json"},
        {"components": [{"type": "TestMover", "fields": {"buddy": {"ref": "u/leg"}}}]}]})",
     "scenes/Bad.json: objects[1].components[0].fields.buddy: no object or component with id \"leg\" in prefab "
     "instance \"u\""},
};

// All cases share one engine and no scene is loaded before them, so the active scene must still be
// null after each round. A leftover from one case would also show up in the next.
TEST_F(SceneFileSourceTest, BadFilesAreRefusedWholeWithTheirPath) {
  for (const BadScene& c : kBadScenes) {
    SCOPED_TRACE(c.what);
    // Without this the messages of earlier cases would still be in the list, and the comparison
    // with a single message would fail from the second case on.
    log_.clear();
    // The counter only grows and is shared by every test in the process, so the check compares it
    // with its value before the load rather than with 0.
    const int createdBefore = TestMover::createdCount;
    EXPECT_FALSE(load("Bad", c.text));
    // Comparing with a list of one also proves that the loader stops at the first error and does
    // not log follow-up messages.
    EXPECT_EQ(log_.texts(), std::vector<std::string>{c.message});
    // Nothing half-built stays, and nothing woke.
    EXPECT_EQ(engine_.scenes().activeScene(), nullptr);
    EXPECT_TRUE(engine_.liveComponents().empty());
    // The two counters prove different things. The constructor and destructor keep alive, so 0
    // means that movers built before the error have been destroyed. Only onCreated() raises
    // createdCount, so an unchanged value means that none of them was woken on the way.
    EXPECT_EQ(TestMover::alive, 0);
    EXPECT_EQ(TestMover::createdCount, createdBefore);
  }
}

// The new scene has to be checked in full before the old one is given up; unloading first would
// leave the game without a scene after a bad file.
TEST_F(SceneFileSourceTest, AFailedLoadLeavesThePlayingSceneAsItWas) {
  ASSERT_TRUE(load("Good", R"({"objects": [{"name": "Keep", "components": [{"type": "TestMover"}]}]})"));
  EXPECT_FALSE(load("Bad", R"({"objects": [{"components": [{"type": "Nope"}]}]})"));
  EXPECT_EQ(engine_.scenes().activeSceneName(), "Good");
  EXPECT_NE(find("Keep"), nullptr);
  // The one mover belongs to "Keep". A count of 0 would mean that the playing scene was torn down.
  EXPECT_EQ(TestMover::alive, 1);
}

// Covers the field kinds of TestMover in one file, then references, callback order, derived types
// and persistent objects.
TEST_F(SceneFileSourceTest, GoodSceneLoadsEveryKindOfValueAndCallbacksSeeResolvedReferences) {
  // The hero comes first but refers to "sidekick" and "camera" further down, while the sidekick
  // refers back to the hero. References therefore have to work in both directions whatever the
  // order in the file.
  ASSERT_TRUE(load("Level", R"({"objects": [
    {"id": "hero", "name": "Hero", "tag": "Player", "layer": "Player", "position": [1, 2, 3],
     "rotation": {"euler": [0, 90, 0]}, "scale": [2, 2, 2],
     "components": [{"type": "TestMover", "id": "heroMover", "fields": {
        "flag": true, "count": -4, "speed": 2.5, "precise": 0.125, "label": "hi", "dir": [0, 0, 1],
        "turn": [0, 0, 0, 2], "tint": "#FF000080", "mood": "Angry", "stats": {"hp": 3, "notes": ["a", "b"]},
        "history": [{"hp": 1}, {"armor": 2}], "numbers": [1, 2, 3],
        "target": {"ref": "camera"}, "buddy": {"ref": "sidekick"},
        "crew": [{"ref": "sidekick"}, {"ref": "sideMover"}, null], "spawn": "prefabs/Unit.json"}}],
     "children": [{"name": "HandR", "components": [{"type": "TestRunner", "fields": {"stamina": 9, "speed": 4}}]}]},
    {"id": "sidekick", "name": "Sidekick", "components": [
       {"type": "TestMover", "id": "sideMover", "enabled": false, "fields": {"buddy": {"ref": "heroMover"}}}]},
    {"id": "camera", "name": "Camera", "active": false, "components": [{"type": "TestMover"}]},
    {"name": "Keeper", "persistent": true}
  ]})"));

  Object* hero = find("Hero");
  Object* camera = find("Camera");
  ASSERT_TRUE(hero && camera && find("Sidekick"));
  auto* heroMover = hero->getComponent<TestMover>();
  auto* sideMover = find("Sidekick")->getComponent<TestMover>();
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->layer(), Layers::nameToLayer("Player"));
  EXPECT_EQ(hero->transform().localPosition(), (Vec3{1, 2, 3}));
  // The rotation is given as Euler angles and has to be converted, so it is compared by the angle
  // left between the two rotations, with a small tolerance for rounding.
  EXPECT_LT(angleBetween(hero->transform().localRotation(), Quat::euler(0, 90, 0)), 0.01f);
  EXPECT_EQ(hero->transform().localScale(), (Vec3{2, 2, 2}));

  EXPECT_TRUE(heroMover->flag);
  EXPECT_EQ(heroMover->count, -4);
  EXPECT_FLOAT_EQ(heroMover->speed, 2.5f);
  EXPECT_DOUBLE_EQ(heroMover->precise, 0.125);
  EXPECT_EQ(heroMover->label, "hi");
  EXPECT_EQ(heroMover->dir, (Vec3{0, 0, 1}));
  // The file gives a quaternion of length 2; dividing each part by 2 turns (0, 0, 0, 2) into (0,
  // 0, 0, 1).
  EXPECT_EQ(heroMover->turn, (Quat{0, 0, 0, 1}));  // normalized
  // The digits are read in pairs as red, green, blue and alpha: FF is 255 and becomes 1, 00
  // becomes 0, and 80 is 128, which gives an alpha of 128/255, about 0.5.
  EXPECT_EQ(heroMover->tint, (Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(heroMover->mood, TestMood::Angry);
  EXPECT_EQ(heroMover->stats.hp, 3);
  EXPECT_EQ(heroMover->stats.notes, (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(heroMover->history.size(), 2u);
  EXPECT_EQ(heroMover->history[0].hp, 1);
  EXPECT_FLOAT_EQ(heroMover->history[1].armor, 2);
  EXPECT_EQ(heroMover->history[1].hp, 10);  // unset members keep their defaults
  EXPECT_EQ(heroMover->numbers, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(heroMover->spawn.path(), "prefabs/Unit.json");

  // An object id given for a component reference stands for its first such component.
  EXPECT_EQ(heroMover->target.get(), camera);
  EXPECT_EQ(heroMover->buddy.get(), sideMover);
  ASSERT_EQ(heroMover->crew.size(), 3u);
  // The first entry names the object and the second its component, and both lead to the same
  // mover.
  EXPECT_EQ(heroMover->crew[0].get(), sideMover);
  EXPECT_EQ(heroMover->crew[1].get(), sideMover);
  // A null in the file keeps its place as an empty reference, which is why the size above is 3 and
  // not 2.
  EXPECT_EQ(heroMover->crew[2].get(), nullptr);
  EXPECT_EQ(sideMover->buddy.get(), heroMover);

  // Callbacks ran only once every reference was set, including forward ones.
  EXPECT_TRUE(heroMover->createdCalled && heroMover->enabledCalled);
  // These values were copied inside onCreated(), so they show what the callback saw and not what
  // was filled in later.
  EXPECT_EQ(heroMover->buddyWhenCreated, sideMover);
  EXPECT_EQ(heroMover->targetWhenCreated, camera);
  // The list has three entries, but onCreated() counts only the references that are set, and the
  // null one is not.
  EXPECT_EQ(heroMover->liveCrewWhenCreated, 2u);
  EXPECT_TRUE(sideMover->createdCalled);
  // A disabled component on an active object still gets onCreated() and misses only onEnabled().
  // On an inactive object, as with the camera below, even onCreated() has not run.
  EXPECT_FALSE(sideMover->enabledCalled);  // disabled in the file
  EXPECT_FALSE(camera->getComponent<TestMover>()->createdCalled);  // its object starts switched off

  // Asking for the base type also finds a TestRunner. The cast then proves that the loader built
  // the derived type and not a plain TestMover.
  auto* runner = dynamic_cast<TestRunner*>(find("Hero/HandR")->getComponent<TestMover>());
  ASSERT_NE(runner, nullptr);
  EXPECT_FLOAT_EQ(runner->stamina, 9);
  EXPECT_FLOAT_EQ(runner->speed, 4);  // inherited field

  // A persistent object is moved out of the loaded scene, so it must be missing from the active
  // scene and present in the persistent one.
  EXPECT_EQ(find("Keeper"), nullptr);
  EXPECT_NE(engine_.scenes().persistentScene().find("Keeper"), nullptr);
}

// Two instances of one prefab stand side by side, so a reference that leaked from one into the
// other, or an override applied to both, would show.
TEST_F(SceneFileSourceTest, PrefabInstancesKeepTheirReferencesInsideAndTakeOverrides) {
  // An override key is an object id from the prefab, alone for the object itself or followed by a
  // component. The component may be given by id, as in "root/brain", or by type, as in
  // "arm/TestMover". From outside, an id within an instance needs the instance's id in front, as
  // in "u1/armMover", while "extra" is declared in the scene itself and needs none.
  ASSERT_TRUE(load("Level", R"({"objects": [
    {"id": "u1", "prefab": "prefabs/Unit.json", "name": "First", "position": [5, 0, 0],
     "overrides": {"root/brain": {"count": 7, "target": {"ref": "boss"}}, "arm": {"name": "LeftArm"},
                   "arm/TestMover": {"label": "left"}},
     "components": [{"type": "TestRunner", "id": "extra"}]},
    {"id": "u2", "prefab": "prefabs/Unit.json"},
    {"id": "boss", "name": "Boss", "components": [
       {"type": "TestMover", "fields": {"buddy": {"ref": "u1/armMover"}, "crew": [{"ref": "u2/brain"}, {"ref": "extra"}]}}]}
  ]})"));
  Object* first = find("First");
  // The second instance sets no name, so it keeps "Unit" from the prefab's root object.
  Object* second = find("Unit");
  Object* boss = find("Boss");
  ASSERT_TRUE(first && second && boss);
  EXPECT_EQ(first->transform().localPosition(), (Vec3{5, 0, 0}));
  Object* firstArm = first->find("LeftArm");
  Object* secondArm = second->find("Arm");
  ASSERT_TRUE(firstArm && secondArm);

  // The first instance holds two components that count as a TestMover, since TestRunner derives
  // from it. The lookup returns the first match, which is the prefab's "brain", as the instance's
  // own component comes after it.
  auto* firstBrain = first->getComponent<TestMover>();
  auto* secondBrain = second->getComponent<TestMover>();
  EXPECT_EQ(firstBrain->count, 7);
  EXPECT_EQ(secondBrain->count, 1);
  EXPECT_EQ(firstBrain->target.get(), boss);  // overridden with a reference of the scene
  // "root" in the prefab means the root of that very instance, so this target is the second unit
  // itself.
  EXPECT_EQ(secondBrain->target.get(), second);
  EXPECT_EQ(firstBrain->buddy.get(), firstArm->getComponent<TestMover>());
  EXPECT_EQ(secondBrain->buddy.get(), secondArm->getComponent<TestMover>());
  EXPECT_EQ(secondArm->getComponent<TestMover>()->buddy.get(), secondBrain);
  EXPECT_EQ(firstArm->getComponent<TestMover>()->label, "left");
  EXPECT_EQ(first->components().size(), 2u);  // the instance added one of its own

  auto* bossMover = boss->getComponent<TestMover>();
  EXPECT_EQ(bossMover->buddy.get(), firstArm->getComponent<TestMover>());
  ASSERT_EQ(bossMover->crew.size(), 2u);
  EXPECT_EQ(bossMover->crew[0].get(), secondBrain);
  // "extra" is the TestRunner added to the first instance, so a scene can refer to a component
  // that the prefab does not know.
  EXPECT_EQ(bossMover->crew[1].get(), first->getComponent<TestRunner>());
}

}  // namespace
}  // namespace rr
