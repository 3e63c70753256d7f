#pragma once
// The level panel of the level course in the menu: one button per level, showing which
// levels are open and done; a pick highlights an open level and offers Next, which stores
// the level and loads "Game".
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class LevelsMode2Selection : public Component {
 public:
  // Child order of each level button.
  static constexpr size_t kCompletedMark = 0;
  static constexpr size_t kHighlight = 1;
  static constexpr size_t kLockMark = 3;

  std::vector<Ref<Object>> Levels;  // in level order
  int previousIndex = 0;
  int indexGlobal = 0;
  Ref<Object> nextButton;
  Ref<Object> homeLoading;  // the screen that carries HomeLoading
  Ref<Object> loadingMode2;

  void LevelSelection(int index);
  void LevelsScreenNext();
  // Nothing hands it to an ad request; kept for the event it names.
  static void OnCompleteInterstitialLevelSelection(const std::string& callback);

 protected:
  void onCreated() override;
  void onEnabled() override;

 private:
  // Child `child` of level `level`'s button, or nullptr (reported).
  Object* mark(int level, size_t child) const;
};

}  // namespace rr
