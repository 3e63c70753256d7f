/*
 * Checks the controller's registry: each new controller takes over the static instance, components
 * register with whichever one holds it at that time, and both the slots and the instance read as
 * empty after their objects are destroyed.
 */
#include "gameflow/game_controller.h"

#include <gtest/gtest.h>

#include "core/engine.h"

namespace rr {
namespace {

// Registers into whichever controller is the registry at its own start, as the
// scene's central components do.
class SlotFiller : public Component {
 protected:
  // Needs a living controller, since the instance is used without a check.
  void onCreated() override {
    auto* tutorial = object().addComponent<TutorialHandler>();
    GameController::instance->ref_TutorialHandler = tutorial;
  }
};

TEST(GameController, TheLastCreatedIsTheRegistry) {
  Engine engine;
  auto* first = Object::create("GC1")->addComponent<GameController>();
  EXPECT_EQ(GameController::instance.get(), first);
  Object::create("Tutorial")->addComponent<SlotFiller>();
  auto* second = Object::create("GC2")->addComponent<GameController>();
  EXPECT_EQ(GameController::instance.get(), second) << "no duplicate check";
  EXPECT_TRUE(first->ref_TutorialHandler);
  EXPECT_FALSE(second->ref_TutorialHandler);
  // The first filler stays with the first controller; only one created after the takeover reaches
  // the second.
  Object::create("Tutorial2")->addComponent<SlotFiller>();
  EXPECT_TRUE(second->ref_TutorialHandler);
}

TEST(GameController, SlotsAndRegistryEmptyOnceTheirObjectsAreGone) {
  Engine engine;
  Object* gcObject = Object::create("GC");
  auto* gc = gcObject->addComponent<GameController>();
  Object* player = Object::create("Player");
  gc->Player = player;
  gc->ref_PlayerController = player->addComponent<PlayerController>();
  Object::destroy(player);
  // The frame lets the destruction take effect before the slots are read.
  engine.frame(0.02);
  EXPECT_FALSE(gc->Player);
  EXPECT_FALSE(gc->ref_PlayerController);
  Object::destroy(gcObject);
  engine.frame(0.02);
  EXPECT_FALSE(GameController::instance) << "a registry whose scene is gone counts as absent";
}

}  // namespace
}  // namespace rr
