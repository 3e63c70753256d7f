/*
 * Loads scenes built in code and checks when a change of scene applies, what survives it and what
 * a failed load leaves behind. The scene manager asks CodeScenes to fill a scene; the Marker
 * placed there reports its scene and object to a global list as it is created. The fixture sets
 * the source and the build list, then loads Splash at once, so tests start with Splash active and
 * one wake-up recorded. Later requests take effect through engine.frame().
 */
#include <gtest/gtest.h>

#include <map>

#include "core/engine.h"

namespace rr {
namespace {

// Shared by the tests in this program, so SetUp empties it before the first scene is loaded.
std::vector<std::string> g_woke;

class Marker : public Component {
 protected:
  void onCreated() override { g_woke.push_back(object().scene()->name() + "/" + name()); }
};

// Scenes made in code: each has one root named after it, holding a marker.
class CodeScenes : public SceneSource {
 public:
  void build(Engine& engine, Scene& scene) override {
    // Creates an object before throwing, so that the manager has a partly filled scene to throw
    // away.
    if (scene.name() == "Broken") {
      engine.createObject("HalfBuilt", nullptr, &scene);
      throw std::runtime_error("scenes/Broken.json: objects[1]: bad");
    }
    Object* root = engine.createObject(scene.name() + "Root", nullptr, &scene);
    root->addComponent<Marker>();
    // Counted after the root is made, so a scene that was requested but not built has no entry.
    ++builds[scene.name()];
  }
  std::map<std::string, int> builds;
};

struct SceneManagerTest : ::testing::Test {
  void SetUp() override {
    Log::setConsole(false);
    g_woke.clear();
    engine.scenes().setSource(&source);
    engine.scenes().setBuildList({"Splash", "Menu", "Game", "Broken"});
    ASSERT_TRUE(engine.scenes().loadImmediately("Splash"));
  }
  void TearDown() override { Log::setConsole(true); }
  // Declared before the engine and so destroyed after it, since the scene manager is handed a
  // pointer to it.
  CodeScenes source;
  Engine engine;
};

TEST_F(SceneManagerTest, SynchronousLoadsApplyAtTheEndOfTheFrame) {
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  Ref<Object> splashRoot(engine.scenes().activeScene()->find("SplashRoot"));
  ASSERT_TRUE(splashRoot);

  engine.scenes().loadScene("Menu");
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash") << "not before the end of the frame";
  engine.frame(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");
  EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
  EXPECT_FALSE(splashRoot) << "handles into an unloaded scene read empty";

  // Indices follow the build list from 0: Splash, Menu, Game, Broken. So 2 is Game.
  engine.scenes().loadScene(2);
  engine.frame(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  EXPECT_EQ(g_woke, (std::vector<std::string>{"Splash/SplashRoot", "Menu/MenuRoot", "Game/GameRoot"}));
}

TEST_F(SceneManagerTest, UnknownAndBrokenScenesLeaveTheCurrentScenePlaying) {
  LogCapture log;
  engine.scenes().loadScene("Nowhere");
  engine.scenes().loadScene(42);
  engine.frame(0.02);
  engine.scenes().loadScene("Broken");
  engine.frame(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
  EXPECT_TRUE(engine.scenes().activeScene()->find("SplashRoot"));
  EXPECT_EQ(log.count("scenes/Broken.json: objects[1]: bad"), 1u);
  // One line per failed request: the unknown name, the index outside the list, and the scene whose
  // build threw.
  EXPECT_EQ(log.lines().size(), 3u);
  // The one left is the Marker of Splash.
  EXPECT_TRUE(engine.liveComponents().size() == 1) << "nothing half-built stays behind";
}

TEST_F(SceneManagerTest, AsynchronousLoadHoldsAtNineTenthsUntilTheGateOpens) {
  auto op = engine.scenes().loadSceneAsync("Menu");
  // Holds the finished load back: progress climbs from 0.3 after the first frame to 0.9 and stays
  // there, and Splash remains active.
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 10; ++i) {
    engine.frame(0.02);
    seen.push_back(op->progress());
  }
  EXPECT_FLOAT_EQ(seen.front(), 0.3f);
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");

  op->allowSceneActivation = true;
  // With the gate open, a single frame both completes the operation and switches the scene.
  engine.frame(0.02);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Menu");

  auto byIndex = engine.scenes().loadSceneAsync(2);
  engine.run(0.1, 0.02);
  EXPECT_TRUE(byIndex->isDone());
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");

  LogCapture log;
  auto bad = engine.scenes().loadSceneAsync("Nowhere");
  // An unknown name gives back an operation that is already done, with no frame needed. Done
  // therefore does not mean loaded; failed() tells the two apart.
  EXPECT_TRUE(bad->isDone());
  EXPECT_TRUE(bad->failed());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveSceneChanges) {
  Object* keeper = Object::create("Services");
  Object* child = Object::create("Child", keeper);
  child->markPersistent();  // moves its root along
  Object* local = Object::create("Local");
  // Handles, not the raw pointers, tell what survived: Local goes with Splash, while Services was
  // moved out by its child's call.
  Ref<Object> rk(keeper), rl(local);
  engine.scenes().loadScene("Menu");
  engine.frame(0.02);
  EXPECT_TRUE(rk);
  EXPECT_FALSE(rl);
  EXPECT_EQ(keeper->scene(), &engine.scenes().persistentScene());
  EXPECT_EQ(child->scene(), keeper->scene());
  engine.scenes().loadScene("Game");
  engine.frame(0.02);
  EXPECT_TRUE(rk);
}

TEST_F(SceneManagerTest, LastSynchronousRequestOfAFrameWins) {
  engine.scenes().loadScene("Menu");
  engine.scenes().loadScene("Game");
  engine.frame(0.02);
  EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
  // The earlier request is replaced before anything is built, rather than loaded and then
  // unloaded.
  EXPECT_EQ(source.builds.count("Menu"), 0u);
}

}  // namespace
}  // namespace rr
