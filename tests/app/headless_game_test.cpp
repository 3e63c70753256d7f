// The game makes its physics world before it reads the project: the world then takes the
// project's layer table, not the built-in one it was made with.
#include "app/headless.h"

#include <gtest/gtest.h>

#include "physics/physics_world.h"
#include "scene/project.h"

namespace rr {
namespace {

TEST(HeadlessGame, ThePhysicsWorldTakesTheLayerTableOfTheProjectItOpens) {
  constexpr int kDefault = 0, kScenery = 13;
  HeadlessGame game;
  ASSERT_FALSE(game.physics().layersCollide(kScenery, kDefault)) << "the built-in table keeps scenery apart";
  std::string error;
  // This project names no scenery layer and lists no pairs: every layer meets every other.
  ASSERT_TRUE(game.openAssets(std::string(RR_TEST_DATA) + "/desktop/fixture", error)) << error;
  EXPECT_TRUE(Project::current().layersCollide(kScenery, kDefault));
  EXPECT_TRUE(game.physics().layersCollide(kScenery, kDefault));
  EXPECT_TRUE(game.physics().layersCollide(kDefault, kScenery));
}

}  // namespace
}  // namespace rr
