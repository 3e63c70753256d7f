/*
 * Checks that the GlobalValues properties are views of keys in whichever store is active, that the
 * text of each key stays fixed, and that the process-wide values return to their start state. The
 * fixture makes a memory store active before each test, so a test can write through a property and
 * look at the same entry through store_, or the other way round. The restart test opens an SQLite
 * file instead and sets the active store itself, twice, to show that the values come back from
 * disk.
 */
#include "gameflow/global_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>

#include "frontend/game_sfx_controller.h"
#include "services/remote_config_manager.h"

namespace rr {
namespace {

// store_ is built together with the fixture object, so it exists before SetUp hands its raw
// pointer to Store::setActive. The fixture keeps ownership, and TearDown clears the active pointer
// before store_ is destroyed.
class GlobalValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { Store::setActive(store_.get()); }
  void TearDown() override { Store::setActive(nullptr); }
  std::unique_ptr<Store> store_ = makeMemoryStore();
};

TEST_F(GlobalValuesTest, FreshInstallDefaults) {
  EXPECT_EQ(GlobalValues::Tutorial(), 0);
  EXPECT_EQ(GlobalValues::ModeSelection(), 0);
  EXPECT_EQ(GlobalValues::LockModeTwo(), 0);
  EXPECT_EQ(GlobalValues::PlayerProfileName(), "Alex");
  EXPECT_EQ(GlobalValues::PlayerProfileAge(), 1);  // 10 is the profile form's choice, not a default
  EXPECT_EQ(GlobalValues::ProfileFirstTimeOpen(), 0);
  EXPECT_EQ(GlobalValues::AvatarIndex(), 0);
  EXPECT_TRUE(store_->entries().empty());  // reading writes nothing
}

// The keys as the saved-progress table spells them, letter for letter: a constant that
// drifted from its text would lose every player's saved value of that key.
TEST_F(GlobalValuesTest, EveryPersistedKeyIsSpelledAsTheTableHasIt) {
  // A row with a null constant has no single constant to compare, because its key is a prefix plus
  // an index; the loop skips it and the levelKey checks after it cover those families. Four texts
  // appear twice because a second class declares its own constant for the same key, and the two
  // must not drift apart.
  const std::pair<const char*, const char*> table[] = {
      {"Tutorial", keys::Tutorial},
      {"ModeSelection", keys::ModeSelection},
      {"LockModeTwo", keys::LockModeTwo},
      {"PlayerProfileName", keys::PlayerProfileName},
      {"PlayerProfileAge", keys::PlayerProfileAge},
      {"ProfileFirstTimeOpen", keys::ProfileFirstTimeOpen},
      {"AvatarIndex", keys::AvatarIndex},
      {"CurrentLevel", keys::CurrentLevel},
      {"LevelNumber", keys::LevelNumber},
      {"LevelUnlock12", nullptr},  // the per-level families, with index 12
      {"LevelCompleted12", nullptr},
      {"trigger12", nullptr},
      {"TutorialPlay", keys::TutorialPlay},
      {"FirstOpen", keys::FirstOpen},
      {"consent", keys::consent},
      {"Sound", keys::Sound},
      {"Music", keys::Music},
      {"Vibration", keys::Vibration},
      {"FirebaseRemoteConfig", keys::FirebaseRemoteConfig},
      {"FirebaseRemoteConfig", RemoteConfigManager::FirebaseRemoteConfigPref},
      {"Sound", GameSfxController::SoundKey},
      {"Music", GameSfxController::MusicKey},
      {"Vibration", GameSfxController::VibrationKey},
  };
  for (const auto& [text, constant] : table) {
    if (constant) {
      EXPECT_STREQ(constant, text);
    }
  }
  // The index follows the prefix as plain decimal digits, with no separator or padding, and index
  // 0 still adds its digit.
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelUnlock, 12), "LevelUnlock12");
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelCompleted, 12), "LevelCompleted12");
  EXPECT_EQ(GlobalValues::levelKey(keys::trigger, 12), "trigger12");
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelUnlock, 0), "LevelUnlock0");

  // The seven properties write exactly these texts.
  GlobalValues::Tutorial(1);
  GlobalValues::ModeSelection(1);
  GlobalValues::LockModeTwo(1);
  GlobalValues::PlayerProfileName("Mia");
  GlobalValues::PlayerProfileAge(12);
  GlobalValues::ProfileFirstTimeOpen(1);
  GlobalValues::AvatarIndex(3);
  std::vector<std::string> written;
  // The expected list is alphabetical, not in the order of the calls above, so the comparison
  // relies on entries() giving keys in that order. Comparing the whole list also shows that no
  // property writes a second key.
  for (const StoreEntry& e : store_->entries()) written.push_back(e.key);
  EXPECT_EQ(written, (std::vector<std::string>{"AvatarIndex", "LockModeTwo", "ModeSelection", "PlayerProfileAge",
                                               "PlayerProfileName", "ProfileFirstTimeOpen", "Tutorial"}));
}

// One row per int property, so that one loop can drive them all. The lambdas choose between a
// getter and a setter that share a name, and fallback is what get must return when the key holds
// no int.
struct IntProperty {
  const char* key;
  std::function<int()> get;
  std::function<void(int)> set;
  int fallback;
};

const IntProperty intProperties[] = {
    {keys::Tutorial, [] { return GlobalValues::Tutorial(); }, [](int v) { GlobalValues::Tutorial(v); }, 0},
    {keys::ModeSelection, [] { return GlobalValues::ModeSelection(); },
     [](int v) { GlobalValues::ModeSelection(v); }, 0},
    {keys::LockModeTwo, [] { return GlobalValues::LockModeTwo(); }, [](int v) { GlobalValues::LockModeTwo(v); },
     0},
    {keys::PlayerProfileAge, [] { return GlobalValues::PlayerProfileAge(); },
     [](int v) { GlobalValues::PlayerProfileAge(v); }, 1},
    {keys::ProfileFirstTimeOpen, [] { return GlobalValues::ProfileFirstTimeOpen(); },
     [](int v) { GlobalValues::ProfileFirstTimeOpen(v); }, 0},
    {keys::AvatarIndex, [] { return GlobalValues::AvatarIndex(); }, [](int v) { GlobalValues::AvatarIndex(v); },
     0},
};

// Each property is its key in the active store: written at once, read back every time.
TEST_F(GlobalValuesTest, IntPropertiesReadAndWriteTheirKey) {
  for (const IntProperty& p : intProperties) {
    SCOPED_TRACE(p.key);
    p.set(2);
    // The default of -1 keeps a missing key from passing for a stored value.
    EXPECT_EQ(store_->getInt(p.key, -1), 2);
    store_->setInt(p.key, -5);  // someone else writes the key directly
    EXPECT_EQ(p.get(), -5);
    store_->setString(p.key, "7");  // the other type reads as the default
    EXPECT_EQ(p.get(), p.fallback);
  }
  // Every key was written three times, twice as an int and once as a string, yet the six
  // properties leave six entries: a write of another type replaces the entry.
  EXPECT_EQ(store_->entries().size(), std::size(intProperties));
}

TEST_F(GlobalValuesTest, PlayerProfileNameReadsAndWritesItsKey) {
  GlobalValues::PlayerProfileName("Mia");
  EXPECT_EQ(store_->getString(keys::PlayerProfileName), "Mia");
  GlobalValues::PlayerProfileName("");  // stored empty is not absent: the profile form tests for it
  EXPECT_EQ(GlobalValues::PlayerProfileName(), "");
  // An int under the name's key counts as no name at all, so the default comes back, unlike the
  // stored empty string above.
  store_->setInt(keys::PlayerProfileName, 3);
  EXPECT_EQ(GlobalValues::PlayerProfileName(), "Alex");
}

TEST_F(GlobalValuesTest, FollowsWhicheverStoreIsActive) {
  GlobalValues::Tutorial(1);
  auto other = makeMemoryStore();
  Store::setActive(other.get());
  // The new store is empty, so the 1 written to the first store must not show through; a property
  // that cached its value would fail here.
  EXPECT_EQ(GlobalValues::Tutorial(), 0);
  GlobalValues::AvatarIndex(4);
  EXPECT_EQ(other->getInt(keys::AvatarIndex), 4);
  EXPECT_EQ(store_->getInt(keys::AvatarIndex, -1), -1);
  // Going back to store_ also takes the active pointer off `other`, which is destroyed at the end
  // of this body, before TearDown runs.
  Store::setActive(store_.get());
  EXPECT_EQ(GlobalValues::Tutorial(), 1);
}

TEST(GlobalValues, PropertiesSurviveAnAppRestart) {
  namespace fs = std::filesystem;
  // The process id and a random number keep test runs that overlap, or that left files behind,
  // from sharing a database.
  const fs::path dir = fs::temp_directory_path() /
                       ("rr-globals-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  const std::string path = (dir / "store.db").string();
  {
    // The scope destroys this store before the second one opens the same path, so the later reads
    // can't be served from this object's memory. The active pointer is cleared first, while the
    // store still exists.
    auto store = openSqliteStore(path);
    Store::setActive(store.get());
    GlobalValues::Tutorial(1);
    GlobalValues::ModeSelection(1);
    GlobalValues::PlayerProfileName("Mia");
    GlobalValues::PlayerProfileAge(10);
    Store::setActive(nullptr);
  }
  {
    auto store = openSqliteStore(path);
    Store::setActive(store.get());
    EXPECT_EQ(GlobalValues::Tutorial(), 1);
    EXPECT_EQ(GlobalValues::ModeSelection(), 1);
    EXPECT_EQ(GlobalValues::PlayerProfileName(), "Mia");
    EXPECT_EQ(GlobalValues::PlayerProfileAge(), 10);
    EXPECT_EQ(GlobalValues::AvatarIndex(), 0);
    Store::setActive(nullptr);
  }
  // The error_code overload doesn't throw when the files can't be removed, so a failed cleanup
  // doesn't fail the test. It runs after both stores are gone.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// These are static members outside the store, so they would carry over from one test to the next
// in the same process. No store is made active here, and the reset has to work without one.
TEST(GlobalValues, ProcessValuesResetToAppStart) {
  GlobalValues::tutorialComplte = 1;
  GlobalValues::Mode1KilledEnemy = 6;
  GlobalValues::homeBtnClicked = true;
  GlobalValues::restartBtnClicked = true;
  GlobalValues::resetProcessValues();
  EXPECT_EQ(GlobalValues::tutorialComplte, 0);
  EXPECT_EQ(GlobalValues::Mode1KilledEnemy, 0);
  EXPECT_FALSE(GlobalValues::homeBtnClicked);
  EXPECT_FALSE(GlobalValues::restartBtnClicked);
}

TEST_F(GlobalValuesTest, LevelKeys) {
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelUnlock, 0), "LevelUnlock0");
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelUnlock, 12), "LevelUnlock12");
  EXPECT_EQ(GlobalValues::levelKey(keys::LevelCompleted, 100), "LevelCompleted100");
  EXPECT_EQ(GlobalValues::levelKey(keys::trigger, 3), "trigger3");

  // A writer and a reader building the key separately meet on the same entry.
  Store::active().setInt(GlobalValues::levelKey(keys::LevelCompleted, 12), 1);
  EXPECT_EQ(store_->getInt("LevelCompleted12"), 1);
  // "LevelCompleted1" is a prefix of the stored "LevelCompleted12", so this shows that keys match
  // whole. The next line does the same for another family with the same index.
  EXPECT_EQ(store_->getInt(GlobalValues::levelKey(keys::LevelCompleted, 1)), 0);
  EXPECT_EQ(store_->getInt(GlobalValues::levelKey(keys::LevelUnlock, 12)), 0);
}

}  // namespace
}  // namespace rr
