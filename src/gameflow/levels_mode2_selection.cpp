/*
 * Drives the level panel from saved flags: creation opens level 0, each enabling updates the lock
 * and completed marks, and a pick moves the highlight and shows or hides Next. indexGlobal carries
 * the pick to LevelsScreenNext, while previousIndex tells the following pick whose highlight to
 * clear. The chosen level is stored only when Next is pressed, just before loading starts.
 */
#include "gameflow/levels_mode2_selection.h"

#include "core/log.h"
#include "frontend/menu_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

void LevelsMode2Selection::onCreated() {
  // The first level is always open.
  Store::active().setInt(GlobalValues::levelKey(keys::LevelUnlock, 0), 1);
}

void LevelsMode2Selection::onEnabled() {
  Store& store = Store::active();
  for (int i = 0; i < static_cast<int>(Levels.size()); ++i) {
    // Marks change one way only: locks are hidden and completed marks shown, so their starting
    // state comes from the scene.
    if (store.getInt(GlobalValues::levelKey(keys::LevelUnlock, i), 0) == 1)
      if (Object* lock = mark(i, kLockMark)) lock->setActive(false);
    if (store.getInt(GlobalValues::levelKey(keys::LevelCompleted, i), 0) == 1)
      if (Object* done = mark(i, kCompletedMark)) done->setActive(true);
  }
}

Object* LevelsMode2Selection::mark(int level, size_t child) const {
  Object* button = Levels[static_cast<size_t>(level)].get();
  if (!button) {
    Log::error(menu_support::who(*this) + ": Levels entry " + std::to_string(level) + " is not set");
    return nullptr;
  }
  // Children are found by position, so reordering a button's children changes which mark is
  // switched.
  if (button->children().size() <= child) {
    Log::error(menu_support::who(*this) + ": level button " + button->path() + " has no child " + std::to_string(child));
    return nullptr;
  }
  return button->children()[child];
}

void LevelsMode2Selection::LevelSelection(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Levels.size()) {
    Log::error(menu_support::who(*this) + ": no level button " + std::to_string(index) + " in Levels");
    return;
  }
  indexGlobal = index;
  // A repeated pick ends here, with no sound and no change to Next.
  if (index == previousIndex) return;
  if (Store::active().getInt(GlobalValues::levelKey(keys::LevelUnlock, index), 0) == 1) {
    menu_support::buttonSound(*this);
    if (Object* on = mark(index, kHighlight)) on->setActive(true);
    // The one picked before, which may have been a locked one: an open level picked
    // before that keeps its highlight.
    if (Object* off = mark(previousIndex, kHighlight)) off->setActive(false);
    menu_support::setActive(*this, nextButton, "nextButton", true);
  } else {
    // indexGlobal already holds the locked level, so hiding Next is what keeps it from being
    // started.
    menu_support::setActive(*this, nextButton, "nextButton", false);
  }
  previousIndex = index;
}

void LevelsMode2Selection::LevelsScreenNext() {
  menu_support::buttonSound(*this);
  // The event counts from 1 and the store from 0: index 4 logs "Level_5_Selected" and saves 4.
  AnalyticsManager::TriggerFirebaseEvent("Level_" + std::to_string(indexGlobal + 1) + "_Selected");
  Store::active().setInt(keys::LevelNumber, indexGlobal);
  menu_support::startSceneLoading(*this, homeLoading, "homeLoading", "Game");
}

void LevelsMode2Selection::OnCompleteInterstitialLevelSelection(const std::string& /*callback*/) {
  AnalyticsManager::TriggerFirebaseEvent("Level_Selection_Interstitial_Show");
}

RR_REFLECT(LevelsMode2Selection) {
  using L = LevelsMode2Selection;
  t.field("Levels", &L::Levels);
  t.field("previousIndex", &L::previousIndex);
  t.field("indexGlobal", &L::indexGlobal);
  t.field("nextButton", &L::nextButton);
  t.field("homeLoading", &L::homeLoading);
  t.field("loadingMode2", &L::loadingMode2);
  t.operation("LevelSelection", &L::LevelSelection);
  t.operation("LevelsScreenNext", &L::LevelsScreenNext);
}

}  // namespace rr
