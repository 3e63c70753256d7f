#include "gameflow/global_values.h"

namespace rr {

namespace {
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

void GlobalValues::resetProcessValues() {
  tutorialComplte = 0;
  Mode1KilledEnemy = 0;
  homeBtnClicked = false;
  restartBtnClicked = false;
}

std::string GlobalValues::levelKey(std::string_view prefix, int index) {
  std::string key(prefix);
  key += std::to_string(index);
  return key;
}

}  // namespace rr
