// The tutorial's step sequence on a small scene: the start, each report's delay, the
// practice enemy and the player's arm flags at steps 4, 5 and 7, the camera drag of step
// 1, reports that overlap, the end panel and the way back to the menu.
#include "gameflow/tutorial_handler.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "../app/scenario_test_support.h"
#include "../frontend/loading_test_support.h"
#include "gameflow/game_controller.h"
#include "physics/rigid_body.h"
#include "player/player_controller.h"
#include "touch/drag_update.h"
#include "touch/pitch_yaw.h"
#include "ui/image.h"

namespace rr {
namespace {

using json = nlohmann::json;

// Gives {"ref": "step0"} for "step0". The name must match an "id" set in tutorialScene, on an
// object or on a component.
json idRef(const std::string& id) { return json{{"ref", id}}; }

// `steps` steps, each an object "StepN" (off until its step) holding its pointer. The
// handler's object starts off: TutorialStart switches it on.
std::string tutorialScene(int steps, bool withEnemy = true) {
  // Both lists are made arrays up front, so that openTutorial(0) writes an empty list into the
  // scene and not a JSON null.
  json list = json::array();
  json stepObjects = json::array();
  for (int i = 0; i < steps; ++i) {
    const std::string n = std::to_string(i);
    // tutorialEnableObj is a list even with one object in it, and json::array keeps it a list
    // whatever the nested braces would otherwise be taken for.
    list.push_back({{"tutorialName", "step " + n},
                    {"tutorialEnableObj", json::array({idRef("step" + n)})},
                    {"tutorialPointer", idRef("pointer" + n)}});
    // The pointer has no active flag here, but as a child of its step object it cannot be seen
    // until that object is on. stepShown and pointerShown depend on these names and on the
    // nesting.
    stepObjects.push_back({{"id", "step" + n}, {"name", "Step" + n}, {"active", false},
                           {"children", json::array({{{"id", "pointer" + n}, {"name", "Pointer"}}})}});
  }
  json handler = {{"tutorial", list},
                  {"fadeImage", idRef("fade")},
                  {"ref_LeanMultiUpdate", idRef("drag")},
                  {"ref_LeanPitchYaw", idRef("pitchYaw")},
                  {"startPanel", idRef("start")},
                  {"endPanel", idRef("end")},
                  {"loadingPanel", idRef("loading")}};
  // Without the enemy, just the handler's two references are left out; the objects Enemy and
  // EnemyMark stay in the scene. What is missing is therefore the handler's data, not the objects.
  if (withEnemy) {
    handler["enemy"] = idRef("enemy");
    handler["enemyPos"] = idRef("mark");
  }
  // Several start values differ from what the steps set later, so a change shows: yaw is -135
  // where later steps turn to 45, the drag component is disabled, and the enemy is off and away
  // from its mark. The mark is turned 90 degrees about Y, which makes its forward direction +X.
  json scene = {{"objects", json::array({
      {{"name", "Registry"}, {"components", json::array({{{"type", "GameController"}}, {{"type", "HomeLoading"}}})}},
      {{"name", "Player"}, {"components", json::array({{{"type", "PlayerController"}}})}},
      {{"id", "tutorial"}, {"name", "Tutorial"}, {"active", false},
       {"components", json::array({{{"type", "TutorialHandler"}, {"fields", handler}}})}},
      {{"name", "Starter"},
       {"components", json::array({{{"type", "TutorialStart"}, {"fields", {{"tutorialHandler", idRef("tutorial")}}}}})}},
      {{"name", "CameraPivot"},
       {"components", json::array({{{"type", "PitchYaw"}, {"id", "pitchYaw"}, {"fields", {{"yaw", -135}}}},
                                    {{"type", "DragUpdate"}, {"id", "drag"}, {"enabled", false},
                                     {"fields", {{"target", idRef("pitchYaw")}}}}})}},
      {{"name", "Canvas"},
       {"children", json::array({
           {{"id", "start"}, {"name", "StartPanel"}},
           {{"id", "end"}, {"name", "EndPanel"}, {"active", false},
            {"components", json::array({{{"type", "TutorialWinAnalytics"}}})}},
           {{"id", "fail"}, {"name", "FailPanel"}, {"active", false},
            {"components", json::array({{{"type", "TutorialFailAnalytics"}}})}},
           {{"id", "loading"}, {"name", "LoadingPanel"}, {"active", false}},
           {{"id", "fade"}, {"name", "Fade"}, {"active", false},
            {"components", json::array({{{"type", "Image"}}, {{"type", "FadeOut"}, {"fields", {{"duration", 0.5}}}}})}},
       })}},
      {{"id", "enemy"}, {"name", "Enemy"}, {"active", false}},
      {{"id", "mark"}, {"name", "EnemyMark"}, {"position", {3, 0, 4}}, {"rotation", {{"euler", {0, 90, 0}}}}},
      {{"name", "Steps"}, {"children", stepObjects}},
  })}};
  return scene.dump();
}

// Opens the scene above and steps the handler through it. The four pointers belong to the scene
// opened last, so anything taken from find() before a second openTutorial has to be looked up
// again after it.
class TutorialHandlerTest : public LoadingTest {
 protected:
  // Eight steps give the indices 0 to 7, which takes in the steps with effects of their own: 1, 4,
  // 5 and 7. Step 7 is then also the last one.
  void openTutorial(int steps = 8, bool withEnemy = true) {
    open("Tutorial", tutorialScene(steps, withEnemy));
    handler = engine.findFirst<TutorialHandler>();
    player = engine.findFirst<PlayerController>();
    pitchYaw = engine.findFirst<PitchYaw>();
    drag = engine.findFirst<DragUpdate>();
    // ASSERT_TRUE needs a function that returns void, and a failure leaves this function rather
    // than the test that called it.
    ASSERT_TRUE(handler && player && pitchYaw && drag);
  }
  // Looks at the parents' flags as well as the object's own, so a pointer that is itself on still
  // counts as hidden while its step is off.
  bool shown(const std::string& path) { return find(path).activeInHierarchy(); }
  // The step's own objects and pointer, as the player sees them.
  bool stepShown(int i) { return shown("Steps/Step" + std::to_string(i)); }
  bool pointerShown(int i) { return shown("Steps/Step" + std::to_string(i) + "/Pointer"); }
  // Reports the current step done and runs its delay out.
  void advance(float delay = 1.5f) {
    // The time run afterwards equals the delay handed over, so the step change has happened by the
    // time advance returns and callers can check the new index at once.
    handler->UpdateTutorialState(delay);
    run(delay);
  }

  TutorialHandler* handler = nullptr;
  PlayerController* player = nullptr;
  PitchYaw* pitchYaw = nullptr;
  DragUpdate* drag = nullptr;
};

// An open scene is not yet a running tutorial: the handler is on and registered with the
// controller, but no step shows and the player is in normal mode until the start panel is left.
TEST_F(TutorialHandlerTest, StartShowsTheFirstStepAndPutsThePlayerInTutorialMode) {
  openTutorial();
  EXPECT_TRUE(shown("Tutorial")) << "TutorialStart switched the handler on";
  EXPECT_EQ(GameController::instance->ref_TutorialHandler.get(), handler);
  EXPECT_TRUE(shown("Canvas/StartPanel"));
  EXPECT_FALSE(stepShown(0));
  EXPECT_FALSE(player->isTutorial);

  // The name stands for two things. The component TutorialStart switched the handler's object on
  // as the scene opened; this method of the handler leaves the start panel and enters step 0.
  handler->TutorialStart();
  EXPECT_FALSE(shown("Canvas/StartPanel"));
  EXPECT_TRUE(stepShown(0));
  EXPECT_TRUE(pointerShown(0));
  EXPECT_FALSE(stepShown(1));
  EXPECT_TRUE(player->isTutorial);
  EXPECT_EQ(handler->tutorialIndex, 0);
}

TEST_F(TutorialHandlerTest, AReportHidesThePointerAtOnceAndChangesTheStepAfterItsDelay) {
  openTutorial();
  handler->TutorialStart();
  handler->UpdateTutorialState(2.0f);
  EXPECT_FALSE(pointerShown(0));
  EXPECT_TRUE(stepShown(0));
  // Stops one frame short of the 2 s delay, so the single frame below pins the change to the
  // moment the delay is used up.
  run(2.0 - kFrame);
  EXPECT_EQ(handler->tutorialIndex, 0);
  EXPECT_FALSE(shown("Canvas/Fade"));
  frame();
  EXPECT_EQ(handler->tutorialIndex, 1);
  EXPECT_FALSE(stepShown(0));
  EXPECT_TRUE(stepShown(1));
  EXPECT_TRUE(pointerShown(1));
  EXPECT_TRUE(shown("Canvas/Fade"));
  // The scene gives the fade a duration of 0.5 s; 0.6 s leaves a little room past its end.
  run(0.6);
  EXPECT_FALSE(shown("Canvas/Fade")) << "the fade clears itself";
}

TEST_F(TutorialHandlerTest, OnlyStepOneLetsTheCameraBeDraggedAndEveryOtherChangeTurnsItTo45Degrees) {
  openTutorial();
  handler->TutorialStart();
  EXPECT_FALSE(drag->enabled());
  advance(2.0f);
  EXPECT_EQ(handler->tutorialIndex, 1);
  EXPECT_TRUE(drag->enabled());
  EXPECT_FLOAT_EQ(pitchYaw->yaw, -135) << "step 1 keeps the view where it was";
  for (int n = 2; n <= 7; ++n) {
    SCOPED_TRACE(n);
    // Turns the view away from 45 before each report. Without this, the 45 left by step 2 would
    // let the later steps pass even if they did not turn the camera.
    pitchYaw->setYaw(10);
    advance();
    EXPECT_EQ(handler->tutorialIndex, n);
    EXPECT_FALSE(drag->enabled());
    EXPECT_FLOAT_EQ(pitchYaw->yaw, 45);
  }
}

TEST_F(TutorialHandlerTest, StepsFourAndSevenBringInTheEnemyAndSetTheArmsStepFiveClearsTheHands) {
  openTutorial();
  handler->TutorialStart();
  Object& enemy = find("Enemy");
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(n);
    // Before each report the enemy and the flags are put to the opposite of what step 4 or 7 sets,
    // so whatever has changed after advance was done by this step and is not left over from an
    // earlier one.
    enemy.setActive(false);
    enemy.transform().setPosition({0, 0, 0});
    player->leftbuttonpressed = player->rightbuttonpressed = player->lookuppressed = true;
    player->bendpressed = false;
    advance();
    ASSERT_EQ(handler->tutorialIndex, n);
    const bool enemyStep = n == 4 || n == 7;
    EXPECT_EQ(enemy.activeSelf(), enemyStep);
    if (enemyStep) {
      EXPECT_EQ(enemy.transform().position(), (Vec3{3, 0, 4}));
      EXPECT_NEAR(enemy.transform().forward().x, 1, 1e-5f) << "turned as its mark is";
    }
    // At steps 4 and 7 both hands are cleared, bend is set and look-up is cleared. At step 5 the
    // hands are cleared while bend stays false and look-up stays true. At 1, 2, 3 and 6 the four
    // flags keep their values.
    EXPECT_EQ(player->leftbuttonpressed, !(enemyStep || n == 5));
    EXPECT_EQ(player->rightbuttonpressed, !(enemyStep || n == 5));
    EXPECT_EQ(player->bendpressed, enemyStep);
    EXPECT_EQ(player->lookuppressed, !enemyStep);
  }
}

// A throw can send the practice enemy out of the yard; fallen far below its mark it comes
// back there at rest, while one merely knocked about is left where it is.
TEST_F(TutorialHandlerTest, APracticeEnemyThrownOutOfTheYardComesBackToItsMarkAtRest) {
  openTutorial();
  handler->TutorialStart();
  for (int n = 1; n <= 4; ++n) advance();
  Object& enemy = find("Enemy");
  ASSERT_TRUE(enemy.activeSelf());
  // The scene's enemy has no body, so the test adds one. With gravity off it does not fall by
  // itself, and the -9 set below can be compared exactly.
  RigidBody* body = enemy.addComponent<RigidBody>();
  body->useGravity = false;
  // 9 below the mark's height of 0 is tolerated, while the 30 below used next is not; the limit
  // lies somewhere between.
  enemy.transform().setPosition({3, -9, 4});
  frame();
  EXPECT_EQ(enemy.transform().position(), (Vec3{3, -9, 4})) << "still within reach of the yard";
  enemy.transform().setPosition({40, -30, 90});
  // This is a speed of about 59, the root of 55² + 20² + 10². A return that moved the body but
  // kept its velocity would fail the last check.
  body->setVelocity({55, -20, 10});
  frame();
  EXPECT_LT(distance(enemy.transform().position(), Vec3{3, 0, 4}), 0.05f);
  EXPECT_NEAR(enemy.transform().forward().x, 1, 1e-5f) << "turned as its mark is";
  EXPECT_LT(body->velocity().length(), 0.05f);
}

TEST_F(TutorialHandlerTest, ReportsCloseTogetherRunSideBySideAndEachMovesOneStep) {
  openTutorial();
  handler->TutorialStart();
  // Counting from here, the first report is due at 1.5 s and the second, made at 0.5 s, at 2.0 s.
  // The index is checked at exactly these two times.
  handler->UpdateTutorialState(1.5f);
  run(0.5);
  handler->UpdateTutorialState(1.5f);  // still step 0: its pointer again
  EXPECT_FALSE(pointerShown(0));
  run(1.0);
  EXPECT_EQ(handler->tutorialIndex, 1);
  EXPECT_TRUE(pointerShown(1)) << "the second report started on step 0";
  run(0.5);
  // The second report was made on step 0 but moves on from the step that is current when its delay
  // ends, so it goes from 1 to 2.
  EXPECT_EQ(handler->tutorialIndex, 2);
  EXPECT_FALSE(stepShown(1));
  EXPECT_TRUE(stepShown(2));
}

TEST_F(TutorialHandlerTest, TheReportAtTheLastStepShowsTheEndPanelWhoseButtonGoesBackToTheMenu) {
  openTutorial();
  target("Menu");
  handler->TutorialStart();
  // Seven reports lead from step 0 to step 7, the last of the eight. The next one has no step to
  // go to and opens the end panel instead.
  for (int i = 0; i < 7; ++i) advance();
  ASSERT_EQ(handler->tutorialIndex, 7);
  EXPECT_FALSE(shown("Canvas/EndPanel"));
  EXPECT_TRUE(analytics.names().empty());
  advance();
  EXPECT_EQ(handler->tutorialIndex, 7) << "the last report changes no step";
  EXPECT_TRUE(stepShown(7));
  EXPECT_TRUE(shown("Canvas/EndPanel"));
  EXPECT_EQ(analytics.names(), std::vector<std::string>{"Tutorial_Win"});
  // -1 is the fallback for a key that is absent, so this holds just while "Tutorial" has not been
  // written at all; a stored 0 would fail it too.
  EXPECT_FALSE(store->getInt("Tutorial", -1) != -1) << "nothing is stored before the end button";

  handler->TutorialEnd();
  EXPECT_EQ(GlobalValues::Tutorial(), 1);
  EXPECT_EQ(GlobalValues::tutorialComplte, 1);
  EXPECT_FALSE(shown("Canvas/EndPanel"));
  EXPECT_TRUE(shown("Canvas/LoadingPanel"));
  EXPECT_TRUE(HomeLoading::instance->isLoading);
  const double loadedAt = runUntil([&] { return sceneName() == "Menu"; }, 5);
  // The Menu scene is due 3 s after the end button, give or take one frame; the tiny extra term
  // absorbs rounding.
  EXPECT_NEAR(loadedAt, 3, kFrame + 1e-6);
}

TEST_F(TutorialHandlerTest, LeavingInTheMiddleStoresNothingAndTheNextOpeningStartsAtStepZero) {
  openTutorial();
  handler->TutorialStart();
  for (int i = 0; i < 3; ++i) advance();
  ASSERT_EQ(handler->tutorialIndex, 3);
  openTutorial();
  EXPECT_EQ(handler->tutorialIndex, 0);
  EXPECT_FALSE(store->getInt("Tutorial", -1) != -1);
  // The key is absent and still reads as 0 here, so 0 also stands for a tutorial that was not
  // finished.
  EXPECT_EQ(GlobalValues::Tutorial(), 0);
}

TEST_F(TutorialHandlerTest, TheFailObjectLogsEachTimeItShows) {
  openTutorial();
  for (int i = 0; i < 2; ++i) {
    // No frame is run between on and off, nor before the check, so the event has to be logged by
    // the switching on itself.
    find("Canvas/FailPanel").setActive(true);
    find("Canvas/FailPanel").setActive(false);
  }
  EXPECT_EQ(analytics.names(), (std::vector<std::string>{"Tutorial_Fail", "Tutorial_Fail"}));
}

TEST_F(TutorialHandlerTest, MissingSceneDataIsReportedAndTheSequenceGoesOn) {
  // With five steps, step 4 is the enemy step and the last one together, so the report after the
  // error should lead to the end panel.
  openTutorial(5, /*withEnemy=*/false);
  handler->TutorialStart();
  for (int i = 0; i < 4; ++i) advance();
  EXPECT_EQ(handler->tutorialIndex, 4);
  EXPECT_TRUE(log.contains(LogLevel::Error, "TutorialHandler Tutorial: enemy and enemyPos are needed at step 4"));
  EXPECT_TRUE(player->bendpressed) << "the arms are still set";
  advance();
  EXPECT_TRUE(shown("Canvas/EndPanel"));

  // No steps at all: the start says so, and a report goes straight to the end panel.
  openTutorial(0);
  handler->TutorialStart();
  EXPECT_TRUE(log.contains(LogLevel::Error, "TutorialHandler Tutorial: there is no step 0 (the list has 0)"));
  EXPECT_TRUE(player->isTutorial);
  // With an empty list the index is still 0, yet there is nothing to move on to, so the first
  // report already acts as the one at the last step.
  advance();
  EXPECT_TRUE(shown("Canvas/EndPanel"));
}

// The real scene through the menu, twice over one data folder: a run that ends at step 2
// (the app closed) leaves nothing behind, and the next start plays the tutorial from step 0.
TEST(TutorialScene, ClosingTheAppInTheMiddleStartsTheTutorialAgainFromStepZero) {
  ::rr::testing::TempDir dir;
  // Both runs use this folder, so anything the first run stored about the tutorial would be found
  // by the second.
  const std::string data = dir.path() + "/data";
  const std::string firstRun = dir.file("first.json", R"({"start": "Tutorial", "viaStartScene": true,
    "prefs": {"ProfileFirstTimeOpen": 1}, "steps": [
      {"key": "Return"}, {"frames": 2},
      {"axis": {"Vertical": 1}}, {"run": 0.5}, {"axis": {"Vertical": 0}}, {"run": 2.0},
      {"pointer": {"Mouse X": -55}}, {"run": 3.0},
      {"expect": {"field": {"TutorialHandler.tutorialIndex": 2, "GlobalValues.Tutorial": 0}}}]})");
  // Here the start panel is not confirmed, so the checks see a tutorial that waits: index 0, no
  // step card, and the player not yet in tutorial mode.
  const std::string nextStart = dir.file("next.json", R"({"start": "Menu", "viaStartScene": true, "steps": [
      {"expect": {"active": {"Canvas/ProfileInputs": false}, "field": {"GlobalValues.Tutorial": 0}}},
      {"click": "Canvas/MainMenuPanel/PlayButton"}, {"run": 4.2},
      {"click": "Canvas/ModesPanel/ArenaCard"}, {"run": 3.2},
      {"expect": {"scene": "Tutorial", "field": {"TutorialHandler.tutorialIndex": 0, "PlayerController.isTutorial": false},
                  "active": {"TutorialCanvas/StartPanel": true, "TutorialCanvas/Step0Card": false,
                             "TutorialCanvas/Step2Card": false}}}]})");
  // The order matters: the interrupted run has to come first for the second to show that nothing
  // was kept.
  for (const std::string& run : {firstRun, nextStart}) {
    SCOPED_TRACE(run);
    ::rr::testing::RunResult r = ::rr::testing::runScenario(run, std::nullopt, data, RR_ASSETS_DIR);
    EXPECT_EQ(r.status, 0) << r.errors;
  }
}

}  // namespace
}  // namespace rr
