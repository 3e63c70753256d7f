/*
 * Checks the menu's level panel: which of its six levels are open, done or highlighted, what a
 * pick and the Next step do, and when the mode panel shows its lock. Each test writes the progress
 * keys into the store first, then opens the menu and the panel. The marks are read back as strings
 * of six characters, level 0 first, so that one comparison covers the whole row.
 */
#include "gameflow/levels_mode2_selection.h"

#include <gtest/gtest.h>

#include "../frontend/menu_fixture.h"
#include "gameflow/mode_selection_on_enable.h"

namespace rr::menu_test {
namespace {

class LevelPanelTest : public MenuFixture {
 protected:
  // Switching the object on is what opens the panel. Its work on opening is done by the time the
  // reference is returned, so tests can check the store and the marks straight away.
  LevelsMode2Selection& openPanel() {
    openMenu();
    obj("Canvas/Levels").setActive(true);
    return *obj("Canvas/Levels").getComponent<LevelsMode2Selection>();
  }
  bool mark(int level, const char* child) { return shown("Canvas/Levels/Level" + std::to_string(level) + "/" + child); }
  std::string open() {
    std::string out;
    for (int i = 0; i < 6; ++i) out += mark(i, "Lock") ? '-' : 'o';
    return out;
  }
  std::string done() {
    std::string out;
    for (int i = 0; i < 6; ++i) out += mark(i, "Done") ? 'x' : '-';
    return out;
  }
  std::string highlighted() {
    std::string out;
    for (int i = 0; i < 6; ++i) out += mark(i, "Highlight") ? '*' : '-';
    return out;
  }
};

TEST_F(LevelPanelTest, TheFirstVisitOpensOnlyLevelZeroAndNextPlaysIt) {
  LevelsMode2Selection& panel = openPanel();
  EXPECT_EQ(store->getInt(GlobalValues::levelKey(keys::LevelUnlock, 0)), 1);
  EXPECT_EQ(open(), "o-----");
  EXPECT_EQ(done(), "------");
  panel.LevelSelection(0);  // already the one selected: nothing happens
  EXPECT_FALSE(shown("Canvas/Levels/Next"));
  EXPECT_TRUE(sounding().empty());
  // Called directly, so it works with the Next button still hidden. It takes level 0, the
  // selection the panel starts with, and its event counts from one.
  panel.LevelsScreenNext();
  // Level 0 is the expected value, so the default must be something else for a missing key to
  // fail.
  EXPECT_EQ(store->getInt(keys::LevelNumber, -1), 0);
  EXPECT_EQ(events(), (std::vector<std::string>{"Level_1_Selected"}));
  EXPECT_TRUE(shown("Canvas/HomeLoading"));
  EXPECT_EQ(HomeLoading::instance->sceneToLoad, "Game");
  run(3.1);
  EXPECT_EQ(world.engine.scenes().activeSceneName(), "Game");
}

TEST_F(LevelPanelTest, ALockedPickHidesNextAndTheOpenLevelPickedBeforeItKeepsItsHighlight) {
  // Level 0 isn't written here because the panel unlocks it on opening, which gives the three open
  // levels below.
  for (int i : {1, 2}) store->setInt(GlobalValues::levelKey(keys::LevelUnlock, i), 1);
  LevelsMode2Selection& panel = openPanel();
  EXPECT_EQ(open(), "ooo---");
  const struct {
    int pick;
    bool next;
    // Picking 1 highlights it. The locked 3 gets no highlight and hides Next, but still becomes
    // indexGlobal. Picking 2 then shows Next again and adds its highlight beside that of level 1.
    const char* highlights;
  } steps[] = {{1, true, "-*----"}, {3, false, "-*----"}, {2, true, "-**---"}};
  for (const auto& s : steps) {
    panel.LevelSelection(s.pick);
    EXPECT_EQ(shown("Canvas/Levels/Next"), s.next) << "level " << s.pick;
    EXPECT_EQ(highlighted(), s.highlights) << "level " << s.pick;
    EXPECT_EQ(panel.indexGlobal, s.pick);
  }
  panel.LevelSelection(9);  // past the buttons: reported, nothing changes
  EXPECT_EQ(panel.indexGlobal, 2);
  EXPECT_TRUE(log.contains(LogLevel::Error, "LevelsMode2Selection Canvas/Levels: no level button 9 in Levels"));
  panel.LevelsScreenNext();
  EXPECT_EQ(store->getInt(keys::LevelNumber), 2);
  EXPECT_EQ(sent("Level_3_Selected"), 1u);
}

TEST_F(LevelPanelTest, AfterFourWinsLevelsZeroToFourAreOpenAndTheModeLockIsGone) {
  // What the course's finish stores for wins of levels 0 to 3 in turn.
  for (int i = 0; i <= 4; ++i) store->setInt(GlobalValues::levelKey(keys::LevelUnlock, i), 1);
  for (int i = 0; i <= 3; ++i) store->setInt(GlobalValues::levelKey(keys::LevelCompleted, i), 1);
  // LevelNumber 4 is above 2, and that alone lifts the mode lock; LockModeTwo is left unset.
  store->setInt(keys::LevelNumber, 4);
  openPanel();
  EXPECT_EQ(open(), "ooooo-");
  EXPECT_EQ(done(), "xxxx--");
  EXPECT_FALSE(shown("Canvas/Modes/Lock"));
}

// The lock of the course on the mode panel, as the menu opens and as the panel opens.
TEST_F(LevelPanelTest, TheModeLockLiftsAboveLevelTwoOrAfterTheRewardedAd) {
  // With LevelNumber 0 and LockModeTwo 1, the menu opens with the lock shown, and only opening the
  // mode panel removes it. With LevelNumber 3 it is gone from the start, while 2 is still too low.
  const struct {
    int levelNumber, lockModeTwo;
    bool lockOnEntry, lockOnPanel;
  } cases[] = {{2, 0, true, true}, {3, 0, false, false}, {0, 1, true, false}, {2, 1, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("LevelNumber " + std::to_string(c.levelNumber) + ", LockModeTwo " + std::to_string(c.lockModeTwo));
    store->setInt(keys::LevelNumber, c.levelNumber);
    store->setInt(keys::LockModeTwo, c.lockModeTwo);
    openMenu();
    EXPECT_EQ(shown("Canvas/Modes/Lock"), c.lockOnEntry) << "the menu itself tests only the level";
    EXPECT_TRUE(shown("Canvas/Main"));
    obj("Canvas/Modes").setActive(true);
    world.engine.frame(0.02);
    EXPECT_EQ(shown("Canvas/Modes/Lock"), c.lockOnPanel);
    EXPECT_FALSE(shown("Canvas/Main")) << "the mode panel hides the main panel";
  }
}

}  // namespace
}  // namespace rr::menu_test
