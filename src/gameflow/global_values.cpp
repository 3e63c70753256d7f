/*
 * Turns typed property calls into reads and writes of the active store, where each getter supplies
 * the default for a key that was never written. The static flags are kept apart from that: they
 * live in memory, and resetProcessValues resets them without touching saved progress. The
 * reflection block at the end offers both kinds by name, and saved values go through the same
 * accessors there as in code.
 */
#include "gameflow/global_values.h"

#include "scene/reflection.h"

namespace rr {

namespace {
// Used by the getters only and not saved by them, so changing a default also changes what a player
// who never stored a name or age sees.
const std::string DefaultProfileName = "Alex";
constexpr int DefaultProfileAge = 1;
}  // namespace

int GlobalValues::Tutorial() { return Store::active().getInt(keys::Tutorial, 0); }
void GlobalValues::Tutorial(int value) { Store::active().setInt(keys::Tutorial, value); }

int GlobalValues::ModeSelection() { return Store::active().getInt(keys::ModeSelection, 0); }
void GlobalValues::ModeSelection(int value) { Store::active().setInt(keys::ModeSelection, value); }

int GlobalValues::LockModeTwo() { return Store::active().getInt(keys::LockModeTwo, 0); }
void GlobalValues::LockModeTwo(int value) { Store::active().setInt(keys::LockModeTwo, value); }

std::string GlobalValues::PlayerProfileName() {
  return Store::active().getString(keys::PlayerProfileName, DefaultProfileName);
}
void GlobalValues::PlayerProfileName(const std::string& value) {
  Store::active().setString(keys::PlayerProfileName, value);
}

int GlobalValues::PlayerProfileAge() {
  return Store::active().getInt(keys::PlayerProfileAge, DefaultProfileAge);
}
void GlobalValues::PlayerProfileAge(int value) {
  Store::active().setInt(keys::PlayerProfileAge, value);
}

int GlobalValues::ProfileFirstTimeOpen() {
  return Store::active().getInt(keys::ProfileFirstTimeOpen, 0);
}
void GlobalValues::ProfileFirstTimeOpen(int value) {
  Store::active().setInt(keys::ProfileFirstTimeOpen, value);
}

int GlobalValues::AvatarIndex() { return Store::active().getInt(keys::AvatarIndex, 0); }
void GlobalValues::AvatarIndex(int value) { Store::active().setInt(keys::AvatarIndex, value); }

// The saved values stay as they are. A new in-memory flag has to be reset here too, or its value
// carries over from one headless run to the next.
void GlobalValues::resetProcessValues() {
  tutorialComplte = 0;
  Mode1KilledEnemy = 0;
  homeBtnClicked = false;
  restartBtnClicked = false;
}

// The index is not checked or padded, so 3 gives "LevelUnlock3" and not "LevelUnlock03". Saved
// progress is found by this exact text, and another format would no longer match the keys already
// stored.
std::string GlobalValues::levelKey(std::string_view prefix, int index) {
  std::string key(prefix);
  key += std::to_string(index);
  return key;
}

}  // namespace rr

namespace rr {

// Reachable by name for scene bindings and the scenario runner.
RR_REFLECT(GlobalValues) {
  // Getter and setter are overloads of one name, so each sits in a lambda whose call picks the
  // right one by its arguments.
  t.staticProperty<int>("Tutorial", [] { return GlobalValues::Tutorial(); }, [](int v) { GlobalValues::Tutorial(v); });
  t.staticProperty<int>("ModeSelection", [] { return GlobalValues::ModeSelection(); },
                        [](int v) { GlobalValues::ModeSelection(v); });
  t.staticProperty<int>("LockModeTwo", [] { return GlobalValues::LockModeTwo(); },
                        [](int v) { GlobalValues::LockModeTwo(v); });
  t.staticProperty<std::string>("PlayerProfileName", [] { return GlobalValues::PlayerProfileName(); },
                                [](std::string v) { GlobalValues::PlayerProfileName(v); });
  t.staticProperty<int>("PlayerProfileAge", [] { return GlobalValues::PlayerProfileAge(); },
                        [](int v) { GlobalValues::PlayerProfileAge(v); });
  t.staticProperty<int>("ProfileFirstTimeOpen", [] { return GlobalValues::ProfileFirstTimeOpen(); },
                        [](int v) { GlobalValues::ProfileFirstTimeOpen(v); });
  t.staticProperty<int>("AvatarIndex", [] { return GlobalValues::AvatarIndex(); },
                        [](int v) { GlobalValues::AvatarIndex(v); });
  // Bound by address: a write by name changes the very variable the code reads.
  t.staticField("tutorialComplte", &GlobalValues::tutorialComplte);
  t.staticField("Mode1KilledEnemy", &GlobalValues::Mode1KilledEnemy);
  t.staticField("homeBtnClicked", &GlobalValues::homeBtnClicked);
  t.staticField("restartBtnClicked", &GlobalValues::restartBtnClicked);
}

}  // namespace rr
