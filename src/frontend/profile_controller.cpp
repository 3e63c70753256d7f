/*
 * Leads the player through name and age, then an avatar, then a congratulation. Listeners added on
 * the first frame clean both fields during typing; SaveInputs stores their contents and opens the
 * avatar panel. AvatarSelection merely marks a choice in avatarIndex, and the routine started by
 * SaveAvatars stores it once the overlay has run. After either save the menu's badge is refreshed
 * through menuHandler.
 */
#include "frontend/profile_controller.h"

#include <charconv>

#include "ads/ads_manager.h"
#include "core/log.h"
#include "core/utf8.h"
#include "frontend/menu_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"

namespace rr {

namespace {

// MenuHandler uses entries 1 and 2 of the same overlay texts, so the order of that list binds both
// components.
constexpr size_t kAvatarSaveText = 0;
constexpr double kProfileOverlayHalf = 2;

// The leading decimal number of `text`; 0 when it has none or it does not fit.
int parseAge(const std::string& text) {
  // from_chars skips no spaces and takes no plus sign: " 12" gives 0, while "12a" gives 12.
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end != text.data() ? value : 0;
}

}  // namespace

void ProfileController::onCreated() {
  // A component that does not get the registration still works with its own fields and panels;
  // just Instance leads to the other one.
  if (!Instance.claimIfFree(this))
    Log::warning(menu_support::who(*this) + ": a ProfileController is already registered; this one stays unregistered");
}

void ProfileController::onFirstFrame() {
  // Marked as opened before the panel is shown, so leaving by the back button does not bring the
  // panel up by itself again.
  if (GlobalValues::ProfileFirstTimeOpen() == 0) {
    GlobalValues::ProfileFirstTimeOpen(1);
    menu_support::setActive(*this, profilePanel, "profilePanel", true);
  }
  // The listeners hold a Ref and not `this`: a field that outlives this component then notifies
  // nobody.
  Ref<ProfileController> self(this);
  if (InputField* field = name.get())
    field->onValueChanged.addListener([self](const std::string& text) {
      if (ProfileController* p = self.get()) p->ValidateInputName(text);
    });
  else
    Log::error(menu_support::who(*this) + ": name is not set");
  if (InputField* field = age.get())
    field->onValueChanged.addListener([self](const std::string& text) {
      if (ProfileController* p = self.get()) p->ValidateInputAge(text);
    });
  else
    Log::error(menu_support::who(*this) + ": age is not set");
}

// Drops everything but letters and stops at kNameLetters, so "A 3b" becomes "Ab". The count goes
// by character and not by byte: a letter of several bytes counts once and is not cut.
void ProfileController::ValidateInputName(const std::string& input) {
  std::string kept;
  size_t letters = 0;
  for (const Utf8Char& ch : utf8Characters(input)) {
    if (letters == kNameLetters) break;
    if (!isLetter(ch.code)) continue;
    kept += ch.bytes;
    ++letters;
  }
  // Writing back notifies again with the cleaned text, which is left as it is.
  if (InputField* field = name.get()) field->setText(kept);
}

void ProfileController::ValidateInputAge(const std::string& input) {
  std::string digits;
  // Just ASCII digits are kept, one byte each, so the string's size is also the number of digits.
  for (const Utf8Char& ch : utf8Characters(input)) {
    if (digits.size() == kAgeDigits) break;
    if (isAsciiDigit(ch.code)) digits += static_cast<char>(ch.code);
  }
  InputField* field = age.get();
  if (!field) return;
  // An emptied field stays empty and is not raised to 1, so the player can clear it and type anew.
  if (digits.empty()) {
    field->setText("");
    return;
  }
  // "0" is written back as "1" and a number above kMaxAge as kMaxAge. The "1" passes unchanged
  // when the field notifies again.
  const int n = parseAge(digits);
  // Leading zeros stay: "007" is written back as it is.
  field->setText(n == 0 ? "1" : n > kMaxAge ? std::to_string(kMaxAge) : digits);
}

std::string ProfileController::GetInputName() const {
  const InputField* field = name.get();
  if (!field) {
    Log::error(menu_support::who(*this) + ": name is not set");
    return kDefaultName;
  }
  return field->text().empty() ? kDefaultName : field->text();
}

// The result 0 stands for no age; SaveInputs replaces it.
int ProfileController::GetInputAge() const {
  const InputField* field = age.get();
  if (!field) {
    Log::error(menu_support::who(*this) + ": age is not set");
    return 0;
  }
  return field->text().empty() ? 0 : parseAge(field->text());
}

void ProfileController::SaveInputs() {
  menu_support::buttonSound(*this);
  GlobalValues::PlayerProfileName(GetInputName());
  GlobalValues::PlayerProfileAge(GetInputAge());
  // Both tests read back what GlobalValues holds. GetInputName has already replaced an empty name,
  // but an empty age arrives here as 0 and becomes kDefaultAge.
  if (GlobalValues::PlayerProfileName().empty()) GlobalValues::PlayerProfileName(kDefaultName);
  if (GlobalValues::PlayerProfileAge() == 0) GlobalValues::PlayerProfileAge(kDefaultAge);
  updateMenu();
  menu_support::setActive(*this, profilePanel, "profilePanel", false);
  menu_support::setActive(*this, avatarPanel, "avatarPanel", true);
  AnalyticsManager::TriggerFirebaseEvent("Profile_Name_Update!");
}

void ProfileController::AvatarSelection(int index) {
  menu_support::buttonSound(*this);
  // A refused index leaves the earlier choice and its marker as they are.
  if (index < 0 || static_cast<size_t>(index) >= selectedObj.size()) {
    Log::error(menu_support::who(*this) + ": no avatar " + std::to_string(index) + " in selectedObj");
    return;
  }
  avatarIndex = index;
  // Clearing all the markers first leaves one lit without having to know which was lit before.
  ByDefaultSelectedAllOff();
  menu_support::setActive(*this, selectedObj[static_cast<size_t>(index)], "a selectedObj marker", true);
}

void ProfileController::ByDefaultSelectedAllOff() {
  for (const Ref<Object>& marker : selectedObj)
    if (Object* o = marker.get()) o->setActive(false);
}

void ProfileController::SaveAvatars() {
  menu_support::buttonSound(*this);
  startRoutine(LoadingAdProfile());
}

Routine ProfileController::LoadingAdProfile() {
  menu_support::showOverlay(*this, kAvatarSaveText);
  co_await waitSeconds(kProfileOverlayHalf);
  if (menu_support::switchOn(*this, &MyRemoteConfigController::profileCongratsValue)) {
    if (AdsManager* a = menu_support::ads(*this)) a->ShowInterstitial();
    AnalyticsManager::TriggerFirebaseEvent("Profile_Interstitial_Ad_Show");
  }
  co_await waitSeconds(kProfileOverlayHalf);
  menu_support::hideOverlay(*this);
  // avatarIndex is read after both waits, not when the save was pressed, so a choice made in those
  // 4 seconds is the one stored.
  GlobalValues::AvatarIndex(avatarIndex);
  // Has to follow the store, because UpdateProfile takes the index from GlobalValues.
  updateMenu();
  menu_support::setActive(*this, avatarPanel, "avatarPanel", false);
  menu_support::setActive(*this, congratsPanel, "congratsPanel", true);
  AnalyticsManager::TriggerFirebaseEvent("Profile_Avatar_Update!");
}

void ProfileController::CongratulationsOkBtn() {
  menu_support::buttonSound(*this);
  menu_support::setActive(*this, congratsPanel, "congratsPanel", false);
  AnalyticsManager::TriggerFirebaseEvent("Profile_Updated!");
}

// Leaves without storing anything, and unlike SaveInputs does not go on to the avatar panel.
void ProfileController::ProfileInputsBackBtn() {
  menu_support::buttonSound(*this);
  menu_support::setActive(*this, profilePanel, "profilePanel", false);
}

// The marked choice stays in avatarIndex, but GlobalValues keeps the avatar saved before.
void ProfileController::ProfileAvatarBackBtn() {
  menu_support::buttonSound(*this);
  menu_support::setActive(*this, avatarPanel, "avatarPanel", false);
}

void ProfileController::updateMenu() {
  if (MenuHandler* menu = menuHandler.get())
    menu->UpdateProfile();
  else
    Log::error(menu_support::who(*this) + ": menuHandler is not set");
}

RR_REFLECT(ProfileController) {
  using P = ProfileController;
  t.staticField("Instance", &P::Instance);
  t.field("name", &P::name);
  t.field("age", &P::age);
  t.field("profilePanel", &P::profilePanel);
  t.field("avatarPanel", &P::avatarPanel);
  t.field("congratsPanel", &P::congratsPanel);
  t.field("menuHandler", &P::menuHandler);
  t.field("selectedObj", &P::selectedObj);
  t.field("avatarIndex", &P::avatarIndex);
  t.operation("AvatarSelection", &P::AvatarSelection);
  t.operation("SaveInputs", &P::SaveInputs);
  t.operation("SaveAvatars", &P::SaveAvatars);
  t.operation("CongratulationsOkBtn", &P::CongratulationsOkBtn);
  t.operation("ProfileInputsBackBtn", &P::ProfileInputsBackBtn);
  t.operation("ProfileAvatarBackBtn", &P::ProfileAvatarBackBtn);
  t.operation("ValidateInputName", &P::ValidateInputName);
  t.operation("ValidateInputAge", &P::ValidateInputAge);
}

}  // namespace rr
