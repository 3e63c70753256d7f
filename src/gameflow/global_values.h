#pragma once
// Saved progress and the flags one scene leaves for the next.
#include <string>
#include <string_view>

#include "platform/store/store.h"

namespace rr {

// Every persisted key of the game, spelled once. The per-level families are prefixes:
// build the full key with GlobalValues::levelKey.
namespace keys {
inline constexpr const char* Tutorial = "Tutorial";
inline constexpr const char* ModeSelection = "ModeSelection";
inline constexpr const char* LockModeTwo = "LockModeTwo";
inline constexpr const char* PlayerProfileName = "PlayerProfileName";
inline constexpr const char* PlayerProfileAge = "PlayerProfileAge";
inline constexpr const char* ProfileFirstTimeOpen = "ProfileFirstTimeOpen";
inline constexpr const char* AvatarIndex = "AvatarIndex";
inline constexpr const char* CurrentLevel = "CurrentLevel";
inline constexpr const char* LevelNumber = "LevelNumber";
inline constexpr const char* LevelUnlock = "LevelUnlock";        // + level index
inline constexpr const char* LevelCompleted = "LevelCompleted";  // + level index
inline constexpr const char* trigger = "trigger";                // + level index
inline constexpr const char* TutorialPlay = "TutorialPlay";
inline constexpr const char* FirstOpen = "FirstOpen";
inline constexpr const char* consent = "consent";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* FirebaseRemoteConfig = "FirebaseRemoteConfig";
}  // namespace keys

// Static only. Properties go to Store::active() on every read and write, so whichever
// store is installed (file, memory, a test's) is the one truth.
class GlobalValues {
 public:
  GlobalValues() = delete;

  static int Tutorial();
  static void Tutorial(int value);
  static int ModeSelection();
  static void ModeSelection(int value);
  static int LockModeTwo();
  static void LockModeTwo(int value);
  static std::string PlayerProfileName();
  static void PlayerProfileName(const std::string& value);
  static int PlayerProfileAge();
  static void PlayerProfileAge(int value);
  static int ProfileFirstTimeOpen();
  static void ProfileFirstTimeOpen(int value);
  static int AvatarIndex();
  static void AvatarIndex(int value);

  // Not persisted: they live for the run and survive scene changes.
  static inline int tutorialComplte = 0;
  static inline int Mode1KilledEnemy = 0;
  static inline bool homeBtnClicked = false;
  static inline bool restartBtnClicked = false;

  // Back to the values of a fresh app start (tests, each headless run).
  static void resetProcessValues();

  // prefix + decimal index, no separator: ("LevelUnlock", 12) -> "LevelUnlock12".
  static std::string levelKey(std::string_view prefix, int index);
};

}  // namespace rr
