/*
 * Turns button presses into panel switches, scene loads, ad requests and analytics events. Most
 * presses act at once, while Play and the way back from the mode page each run a routine that
 * keeps an overlay up for two waits, asks for an ad between them and swaps the panels at the end.
 * Shared services are mostly reached through menu_support, which logs a missing one so that the
 * remaining steps still run. The name and picture of the badge are read from GlobalValues whenever
 * UpdateProfile is called.
 */
#include "frontend/menu_handler.h"

#include "ads/ads_manager.h"
#include "core/engine.h"
#include "core/log.h"
#include "frontend/menu_support.h"
#include "gameflow/global_values.h"
#include "scene/reflection.h"
#include "services/analytics_manager.h"
#include "tween/tween.h"

namespace rr {

namespace {

// What the overlay says during each routine (its `texts`).
constexpr size_t kPlayText = 1;
constexpr size_t kModeBackText = 2;
constexpr double kOverlayHalf = 2;  // each routine waits twice this, the ad point between
constexpr float kMode3Scale = 1.05f;
constexpr float kMode3Seconds = 0.5f;
constexpr double kComingSoonSeconds = 1.5;

}  // namespace

// Enabling redraws the badge, so a name or avatar changed while the menu was off shows when it
// comes back.
void MenuHandler::onEnabled() { UpdateProfile(); }

void MenuHandler::onFirstFrame() {
  // Back from the tutorial: straight to the mode page.
  if (GlobalValues::tutorialComplte == 1) {
    // The flag is used up here, so the next start of the menu does not jump to the mode page
    // unless it is set again.
    GlobalValues::tutorialComplte = 0;
    menu_support::setActive(*this, ModesPanel, "ModesPanel", true);
  }
  // The lock picture goes from a stored LevelNumber of 3 on. A missing value reads as 0 and leaves
  // the picture as the scene has it.
  if (Store::active().getInt(keys::LevelNumber, 0) > 2) menu_support::setActive(*this, modeLockImage, "modeLockImage", false);
  UpdateProfile();
}

// Name and picture are handled separately: an unset playerName is logged and the picture is still
// updated. ProfileController calls this after each save, so it has to read the stored values anew.
void MenuHandler::UpdateProfile() {
  if (Text* t = playerName.get())
    t->text = GlobalValues::PlayerProfileName();
  else
    Log::error(menu_support::who(*this) + ": playerName is not set");
  Image* icon = playerIcon.get();
  if (!icon) {
    Log::error(menu_support::who(*this) + ": playerIcon is not set");
    return;
  }
  const int index = GlobalValues::AvatarIndex();
  // An empty playerIcons fails this test for every index, so the access below needs no check of
  // its own.
  if (index < 0 || static_cast<size_t>(index) >= playerIcons.size()) {
    // A stored index past the pictures (an older build had more): keep what is shown.
    Log::error(menu_support::who(*this) + ": no picture in playerIcons for AvatarIndex " + std::to_string(index));
    return;
  }
  icon->sprite = playerIcons[static_cast<size_t>(index)];
}

// ---- main panel ----------------------------------------------------------------------

void MenuHandler::OnButtonClicked(const std::string& buttonName) {
  // Play alone starts a routine here; the other three names open an address directly after the
  // ordinary click sound.
  if (buttonName == "Play") {
    menu_support::playButtonSound(*this);
    startRoutine(DelayWithLoadingPlayBtn());
  } else if (buttonName == "Rate") {
    menu_support::buttonSound(*this);
    open(storeAppPageAddress + engine().application().identifier(), "the store page");
  } else if (buttonName == "Privacy") {
    menu_support::buttonSound(*this);
    open(privacyPolicyAddress, "the privacy policy");
  } else if (buttonName == "More") {
    menu_support::buttonSound(*this);
    open(kMoreGamesAddress, "the publisher's games");
  }
}

// A refused address is logged and changes nothing in the menu. The text in `what` serves the log
// line alone.
void MenuHandler::open(const std::string& address, const char* what) {
  // The application checks the address and hands it to the system's handler, never a shell.
  if (!engine().application().openURL(address)) Log::warning(menu_support::who(*this) + ": " + what + " could not be opened");
}

// The overlay stays up for 2 + 2 = 4 seconds with the ad point in the middle. The panels are
// swapped after the second wait whether or not an ad was asked for, so a switched-off ad does not
// shorten the way.
Routine MenuHandler::DelayWithLoadingPlayBtn() {
  menu_support::showOverlay(*this, kPlayText);
  co_await waitSeconds(kOverlayHalf);
  if (menu_support::switchOn(*this, &MyRemoteConfigController::playBtnValue)) {
    if (AdsManager* a = menu_support::ads(*this)) a->ShowInterstitial();
    // This event depends on the switch alone and is sent by the routine itself, without waiting
    // for word from the ad.
    AnalyticsManager::TriggerFirebaseEvent("PlayBtn_Interstitial_Ad_Show");
  }
  co_await waitSeconds(kOverlayHalf);
  menu_support::hideOverlay(*this);
  AnalyticsManager::TriggerFirebaseEvent("Play_Btn_Clicked");
  menu_support::setActive(*this, ModesPanel, "ModesPanel", true);
  menu_support::setActive(*this, MainMenuPanel, "MainMenuPanel", false);
}

// ---- exit ----------------------------------------------------------------------------

void MenuHandler::ExitBtnPressed() {
  menu_support::buttonSound(*this);
  // The confirmation is shown before the ad is asked for, so it appears whatever the switch or the
  // ads manager says.
  menu_support::setActive(*this, exitPanel, "exitPanel", true);
  if (menu_support::switchOn(*this, &MyRemoteConfigController::exitBtnValue)) {
    if (AdsManager* a = menu_support::ads(*this)) a->ShowStaticInterstitial();
    AnalyticsManager::TriggerFirebaseEvent("Static_Inter_Show_Exit_Btn");
  }
}

void MenuHandler::ExitYesBtnPressed() {
  menu_support::buttonSound(*this);
  engine().application().quit();
}

void MenuHandler::ExitNoBtnPressed() {
  menu_support::buttonSound(*this);
  menu_support::setActive(*this, exitPanel, "exitPanel", false);
}

// ---- profile badge -------------------------------------------------------------------

void MenuHandler::ProfileAvatarBtnPressed() {
  menu_support::playButtonSound(*this);
  menu_support::setActive(*this, profileInuptsPanel, "profileInuptsPanel", true);
}

// Takes the same steps as ProfileAvatarBtnPressed: both parts of the badge open the one input
// panel.
void MenuHandler::ProfileNameBtnPressed() {
  menu_support::playButtonSound(*this);
  menu_support::setActive(*this, profileInuptsPanel, "profileInuptsPanel", true);
}

// ---- mode panel ----------------------------------------------------------------------

void MenuHandler::ModeSelection(int index) {
  ButtonClick();
  // Passed on before the tutorial test, so the choice reaches GlobalValues even when the tutorial
  // is loaded in its place.
  GlobalValues::ModeSelection(index);
  // There is no overlay and no wait here: the steps below follow in the same call as the ad
  // request.
  if (menu_support::switchOn(*this, &MyRemoteConfigController::selectModeValue)) {
    if (AdsManager* a = menu_support::ads(*this)) a->ShowInterstitial();
    AnalyticsManager::TriggerFirebaseEvent("Mode_Selection_Interstitial_Ad_Show");
  }
  // Either mode waits until the tutorial has been played through.
  if (GlobalValues::Tutorial() == 0) {
    // This branch returns, so no level panel is opened and no Mode_Selected event is sent on the
    // way to the tutorial.
    menu_support::startSceneLoading(*this, homeLoading, "homeLoading", "Tutorial");
    AnalyticsManager::TriggerFirebaseEvent("Tutorial_Start");
    return;
  }
  // Index 1 leaves through the loading screen, while index 0 stays in the menu and opens the level
  // panel. Another index does neither, though GlobalValues has received it by then.
  if (index == 1) {
    const int level = Store::active().getInt(keys::CurrentLevel, 0);
    // The stored level counts from 0 and the event from 1: a stored 0 is sent as M_2_L_1_start.
    AnalyticsManager::TriggerFirebaseEvent("M_" + std::to_string(2) + "_L_" + std::to_string(level + 1) + "_start");
    // Levels 0, 3 and 6 load Gameplay1; 1, 2, 4 and 5 load Gameplay2.
    menu_support::startSceneLoading(*this, homeLoading, "homeLoading", level % 3 == 0 ? "Gameplay1" : "Gameplay2");
    AnalyticsManager::TriggerFirebaseEvent("Mode_Selected");
  } else if (index == 0) {
    menu_support::setActive(*this, modeLockImage, "modeLockImage", false);
    menu_support::setActive(*this, levelsPanel, "levelsPanel", true);
    AnalyticsManager::TriggerFirebaseEvent("Mode_Selected");
  }
}

void MenuHandler::Mode3() {
  ButtonClick();
  // The target is (1.05, 1.05, 1.05) on each press, computed without reading the button's present
  // scale, so the requested size does not grow with repeated presses.
  if (Object* button = mode3.get())
    Tween::scale(*button, Vec3{1, 1, 1} * kMode3Scale, kMode3Seconds);
  else
    Log::error(menu_support::who(*this) + ": mode3 is not set");
  menu_support::setActive(*this, ToastComingSoon, "ToastComingSoon", true);
  // The notice is switched off by name after 1.5 seconds, so this string and the registration of
  // ToastComingSoonOff have to change together.
  invoke("ToastComingSoonOff", kComingSoonSeconds);
}

void MenuHandler::SelectModeBack() {
  menu_support::buttonSound(*this);
  startRoutine(DelayWithLoadingModeSelecBack());
}

// Runs DelayWithLoadingPlayBtn the other way round, with its own overlay text and the static ad.
// Its ad event is sent from the callback handed to the ads manager, not from the routine.
Routine MenuHandler::DelayWithLoadingModeSelecBack() {
  menu_support::showOverlay(*this, kModeBackText);
  co_await waitSeconds(kOverlayHalf);
  if (menu_support::switchOn(*this, &MyRemoteConfigController::selectModeBackBtnValue))
    if (AdsManager* a = menu_support::ads(*this)) a->ShowStaticInterstitial(&MenuHandler::OnCompleteStaticInterModeSelecBackBtn);
  co_await waitSeconds(kOverlayHalf);
  menu_support::hideOverlay(*this);
  menu_support::setActive(*this, ModesPanel, "ModesPanel", false);
  menu_support::setActive(*this, MainMenuPanel, "MainMenuPanel", true);
}

// Being static, it needs no live menu and may be called after the scene has changed.
void MenuHandler::OnCompleteStaticInterModeSelecBackBtn(const std::string& /*callback*/) {
  AnalyticsManager::TriggerFirebaseEvent("Static_Inter_Show_ModeSelec_Back");
}

// The level panel closes at once, without the overlay that SelectModeBack uses, and the ad is
// asked for afterwards.
void MenuHandler::SelecLevelBack() {
  menu_support::buttonSound(*this);
  menu_support::setActive(*this, levelsPanel, "levelsPanel", false);
  if (menu_support::switchOn(*this, &MyRemoteConfigController::selectLevelBackBtnValue))
    if (AdsManager* a = menu_support::ads(*this)) a->ShowStaticInterstitial(&MenuHandler::OnCompleteStaticInterLevelSelecBackBtn);
}

void MenuHandler::OnCompleteStaticInterLevelSelecBackBtn(const std::string& /*callback*/) {
  AnalyticsManager::TriggerFirebaseEvent("Static_Inter_Show_Level_Back");
}

// ---- unlock by a rewarded ad ---------------------------------------------------------

void MenuHandler::UnlockMode(Object* lockOBJ) {
  ButtonClick();
  // Remembered before the ad starts, because Reward runs later and its argument does not say which
  // object to hide. A second call replaces the first object.
  lockObjRef = lockOBJ;
  AdsManager* a = menu_support::ads(*this);
  if (!a) return;
  // Skipped or failed ads have no callback: the lock stays.
  Ref<MenuHandler> self(this);
  // The callback holds a Ref and not `this`, since the menu can be destroyed before the ad ends.
  a->ShowRewardAd([self](const std::string& callback) {
    if (MenuHandler* menu = self.get())
      menu->Reward(callback);
    else
      GlobalValues::LockModeTwo(1);  // the menu was left while the ad showed: the reward still counts
  });
}

// Stores the unlock before touching the scene, so an unset lockObjRef or watchAd costs a log line
// and not the reward.
void MenuHandler::Reward(const std::string& /*callback*/) {
  GlobalValues::LockModeTwo(1);
  menu_support::setActive(*this, lockObjRef, "lockObjRef", false);
  menu_support::setActive(*this, watchAd, "watchAd", false);
}

// ---- small ones ----------------------------------------------------------------------

void MenuHandler::ButtonClick() { menu_support::buttonSound(*this); }

void MenuHandler::ToastOff() { menu_support::setActive(*this, toast, "toast", false); }

void MenuHandler::ToastComingSoonOff() { menu_support::setActive(*this, ToastComingSoon, "ToastComingSoon", false); }

// The registered strings repeat the member names letter for letter, profileInuptsPanel and
// SelecLevelBack included. Renaming a member does not rename its string. The routines and the two
// static ad callbacks are not registered; they are started or passed on by the methods above.
RR_REFLECT(MenuHandler) {
  using M = MenuHandler;
  t.field("MainMenuPanel", &M::MainMenuPanel);
  t.field("ModesPanel", &M::ModesPanel);
  t.field("levelsPanel", &M::levelsPanel);
  t.field("exitPanel", &M::exitPanel);
  t.field("profileInuptsPanel", &M::profileInuptsPanel);
  t.field("homeLoading", &M::homeLoading);
  t.field("modeLockImage", &M::modeLockImage);
  t.field("watchAd", &M::watchAd);
  t.field("lockObjRef", &M::lockObjRef);
  t.field("toast", &M::toast);
  t.field("ToastComingSoon", &M::ToastComingSoon);
  t.field("mode3", &M::mode3);
  t.field("playerName", &M::playerName);
  t.field("playerIcon", &M::playerIcon);
  t.field("playerIcons", &M::playerIcons);
  t.field("storeAppPageAddress", &M::storeAppPageAddress);
  t.field("privacyPolicyAddress", &M::privacyPolicyAddress);
  t.operation("OnButtonClicked", &M::OnButtonClicked);
  t.operation("ExitBtnPressed", &M::ExitBtnPressed);
  t.operation("ExitYesBtnPressed", &M::ExitYesBtnPressed);
  t.operation("ExitNoBtnPressed", &M::ExitNoBtnPressed);
  t.operation("ProfileAvatarBtnPressed", &M::ProfileAvatarBtnPressed);
  t.operation("ProfileNameBtnPressed", &M::ProfileNameBtnPressed);
  t.operation("ModeSelection", &M::ModeSelection);
  t.operation("Mode3", &M::Mode3);
  t.operation("SelectModeBack", &M::SelectModeBack);
  t.operation("SelecLevelBack", &M::SelecLevelBack);
  t.operation("UnlockMode", &M::UnlockMode);
  t.operation("ButtonClick", &M::ButtonClick);
  t.operation("ToastOff", &M::ToastOff);
  t.operation("ToastComingSoonOff", &M::ToastComingSoonOff);
  t.operation("UpdateProfile", &M::UpdateProfile);
  t.operation("Reward", &M::Reward);
}

}  // namespace rr
