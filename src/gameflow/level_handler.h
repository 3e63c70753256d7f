#pragma once
// LevelHandler: the mode-1 level logic. A level is a number of enemies to beat, picked by
// the saved "CurrentLevel": some of the enemy pool starts active, the rest of the level's
// count joins after the first kill, and the kill that reaches the count wins the level,
// stores the next "CurrentLevel", freezes time and shows the win panel.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"

namespace rr {

class LevelHandler : public Component {
 public:
  struct Levels {
    std::string LevelName;      // no operation reads it
    Ref<Object> playerStartingPos;
    int maxEnemies = 0;         // the kills that win, and the pool entries it may bring in
  };

  // Levels 0 to 4 are played in order once; after that the arena draws among 2, 3 and 4.
  static constexpr int kLastLevel = 4;
  static constexpr int kReplayFrom = 2;

  Ref<Object> player;
  std::vector<Levels> levels;
  std::vector<Ref<Object>> Enemies;  // the pool, in the order enemies are brought in
  int levelEnemyCounter = 0;         // pool entries brought in so far, from index 0
  int killCounter = 0;
  Ref<Object> adspanel;

  // One enemy killed: count it, win at the level's count, bring in the rest of the wave.
  void ActiveMoreEnemies();
  void OnCompleteInterstitialLevelWin();

 protected:
  void onEnabled() override;
  void onFirstFrame() override;

 private:
  // The record of the saved "CurrentLevel", or null (logged) when the scene has none.
  const Levels* currentLevel();
  void showKills();
  void switchOn(int index);
  bool won_ = false;
};

}  // namespace rr
