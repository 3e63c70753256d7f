/*
 * Checks the profile pages: what the name and age fields keep of typed text, what saving stores,
 * and how the badge on the main panel follows. Entries pass through the field filters as they are
 * set, reach the stored values only through a save, and the badge is then read from the scene. The
 * name page leads on to the avatar page, whose save waits four seconds behind the overlay before
 * it stores the pick. Reopening the menu creates a new ProfileController, so a pointer kept across
 * openMenu() must be fetched again.
 */
#include "frontend/profile_controller.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace rr::menu_test {
namespace {

using Events = std::vector<std::string>;

class ProfileTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    openMenu();
    profile = ProfileController::Instance.get();
    // A fatal check, because the tests use this pointer without testing it themselves.
    ASSERT_NE(profile, nullptr);
  }
  InputField& field(const char* name) { return *obj(std::string("Canvas/Profile/") + name).getComponent<InputField>(); }
  const std::string& badgeName() { return obj("Canvas/Main/BadgeName").getComponent<Text>()->text; }
  const std::string& badgeIcon() { return obj("Canvas/Main/BadgeIcon").getComponent<Image>()->sprite; }

  ProfileController* profile = nullptr;
};

// The limit counts letters, not bytes: ИванПетров is ten letters in twenty bytes and stays whole,
// while the twelve letters of Christabella are cut to ten.
TEST_F(ProfileTest, TheNameKeepsTenLettersOfAnyAlphabet) {
  const std::pair<const char*, const char*> cases[] = {
      {"Jo3hn-Smith99", "JohnSmith"},
      {"Christabella", "Christabel"},
      {"Zoë Ødegård", "ZoëØdegård"},
      {"Иван Петров", "ИванПетров"},
      {"李小龍😀!", "李小龍"},
      {"देवनागरी", "देवनागरी"},  // the vowel signs belong to the word
      {"Ζωή٣ ١٢", "Ζωή"},         // digits of other scripts are no letters
      {"Jo\xFFh\xC0n", "John"},     // broken bytes go
      {"", ""},
  };
  for (auto [typed, kept] : cases) {
    field("Name").setText(typed);
    EXPECT_EQ(field("Name").text(), kept) << typed;
  }
}

// Out-of-range numbers are pulled to the nearest limit, so 0 becomes 1 and 250 becomes 100. A
// field with no plain digits stays empty instead of turning into 1, and leading zeros survive in
// the text.
TEST_F(ProfileTest, TheAgeKeepsThreeDigitsBetweenOneAndAHundred) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "1"},     {"250", "100"}, {"12a", "12"}, {"1234", "100"}, {"007", "007"},
      {"000", "1"},   {"-5", "5"},    {"abc", ""},   {"٣٣", ""},      {"100", "100"},
  };
  for (auto [typed, kept] : cases) {
    field("Age").setText(typed);
    EXPECT_EQ(field("Age").text(), kept) << typed;
  }
  field("Age").setText("");
  // Every keystroke is filtered on top of the previous result: 1, 12, then 123 becomes 100, and
  // the field must still read 100 after the 4.
  for (char digit : std::string("1234")) field("Age").typeText(std::string(1, digit));
  EXPECT_EQ(field("Age").text(), "100") << "typed one by one";
}

TEST_F(ProfileTest, BeforeAnySaveTheBadgeShowsTheDefaults) {
  EXPECT_EQ(badgeName(), "Alex");
  EXPECT_EQ(badgeIcon(), "ui/avatar_0.png");
  // The age read before any save is 1, whereas saving an empty age field stores 10, as the next
  // test shows.
  EXPECT_EQ(GlobalValues::PlayerProfileAge(), 1);
}

TEST_F(ProfileTest, SavingTheNamePageStoresTheEntriesOrTheDefaultsAndOpensTheAvatarPage) {
  const struct {
    const char *name, *age, *storedName;
    // The last row shows the text turning into a number on saving: 007 is stored as 7, and the
    // empty name beside it still gets its default.
    int storedAge;
  } cases[] = {{"", "", "Alex", 10}, {"Mira", "27", "Mira", 27}, {"Tobi", "", "Tobi", 10}, {"", "007", "Alex", 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.age);
    log.clear();
    menu->ProfileNameBtnPressed();
    ASSERT_TRUE(shown("Canvas/Profile"));
    field("Name").setText(c.name);
    field("Age").setText(c.age);
    profile->SaveInputs();
    EXPECT_EQ(GlobalValues::PlayerProfileName(), c.storedName);
    EXPECT_EQ(GlobalValues::PlayerProfileAge(), c.storedAge);
    EXPECT_EQ(badgeName(), c.storedName);
    EXPECT_FALSE(shown("Canvas/Profile"));
    EXPECT_TRUE(shown("Canvas/Avatars"));
    EXPECT_EQ(events(), (Events{"Profile_Name_Update!"}));
  }
}

TEST_F(ProfileTest, BackClosesAPageWithoutStoringIt) {
  menu->ProfileAvatarBtnPressed();
  field("Name").setText("Mira");
  profile->ProfileInputsBackBtn();
  EXPECT_FALSE(shown("Canvas/Profile"));
  // Shown directly, because the usual way here is through SaveInputs(), which would store the very
  // values this test expects to be missing.
  obj("Canvas/Avatars").setActive(true);
  profile->AvatarSelection(3);
  profile->ProfileAvatarBackBtn();
  EXPECT_FALSE(shown("Canvas/Avatars"));
  // Searches the raw entries instead of using the getters, since a getter that falls back to a
  // default could not tell a missing value from a stored one.
  for (const StoreEntry& e : store->entries())
    EXPECT_TRUE(e.key != keys::PlayerProfileName && e.key != keys::PlayerProfileAge && e.key != keys::AvatarIndex)
        << e.key;
}

TEST_F(ProfileTest, SavingTheAvatarTakesFourSecondsWithTheAdHalfWayThenCongratulates) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    // The first pass leaves 2 in the store; without this reset the second pass could not show that
    // the value is written only at the end.
    store->setInt(keys::AvatarIndex, 0);
    openMenu();
    profile = ProfileController::Instance.get();
    log.clear();
    probe->shown.clear();
    switches().profileCongratsValue = on;
    obj("Canvas/Avatars").setActive(true);
    profile->AvatarSelection(1);
    // A second pick replaces the first: only the mark of avatar 2 may remain, and 2 is the index
    // stored later.
    profile->AvatarSelection(2);
    EXPECT_FALSE(shown("Canvas/Avatars/Pick1"));
    EXPECT_TRUE(shown("Canvas/Avatars/Pick2"));
    profile->SaveAvatars();
    EXPECT_TRUE(shown("Canvas/Overlay/Panel/Saving"));
    EXPECT_FALSE(shown("Canvas/Overlay/Panel/Starting"));
    run(2.1);
    EXPECT_EQ(probe->shown, on ? std::vector<std::string>{"interstitial"} : std::vector<std::string>{});
    EXPECT_EQ(GlobalValues::AvatarIndex(), 0) << "stored only at the end";
    run(2.0);
    EXPECT_FALSE(shown("Canvas/Overlay/Panel"));
    EXPECT_EQ(GlobalValues::AvatarIndex(), 2);
    EXPECT_EQ(badgeIcon(), "ui/avatar_2.png");
    EXPECT_FALSE(shown("Canvas/Avatars"));
    EXPECT_TRUE(shown("Canvas/Congrats"));
    profile->CongratulationsOkBtn();
    EXPECT_FALSE(shown("Canvas/Congrats"));
    EXPECT_EQ(events(), (on ? Events{"Profile_Interstitial_Ad_Show", "Profile_Avatar_Update!", "Profile_Updated!"}
                            : Events{"Profile_Avatar_Update!", "Profile_Updated!"}));
  }
  // A new scene starts without a pick: saving stores avatar 0.
  openMenu();
  ProfileController::Instance->SaveAvatars();
  run(4.1);
  // The store held 2 from the loop, so 0 proves that the save wrote the new controller's own
  // starting index.
  EXPECT_EQ(GlobalValues::AvatarIndex(), 0);
}

TEST_F(ProfileTest, BadAvatarIndicesAreRefusedAndReported) {
  profile->AvatarSelection(4);
  // The refused index leaves the earlier choice in place, so a later save cannot store a number
  // without a picture.
  EXPECT_EQ(profile->avatarIndex, 0);
  EXPECT_TRUE(log.contains(LogLevel::Error, "ProfileController Canvas: no avatar 4 in selectedObj"));
  // Here the bad index comes from the store and not from a press, so the badge falls back to the
  // picture of avatar 0 and the error is reported by MenuHandler.
  store->setInt(keys::AvatarIndex, 9);  // a picture this build does not have
  menu->UpdateProfile();
  EXPECT_EQ(badgeIcon(), "ui/avatar_0.png");
  EXPECT_TRUE(log.contains(LogLevel::Error, "MenuHandler Canvas: no picture in playerIcons for AvatarIndex 9"));
}

TEST_F(ProfileTest, TheFirstStartOpensTheNamePageOnce) {
  store->setInt(keys::ProfileFirstTimeOpen, 0);
  openMenu();
  EXPECT_TRUE(shown("Canvas/Profile"));
  // The flag is written as soon as the page opens, without a save, so the next opening skips the
  // page.
  EXPECT_EQ(store->getInt(keys::ProfileFirstTimeOpen), 1);
  openMenu();
  EXPECT_FALSE(shown("Canvas/Profile"));
}

}  // namespace
}  // namespace rr::menu_test
