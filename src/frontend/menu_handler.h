#pragma once
// The main menu of scene "Menu": the main panel (Play, Rate, Privacy, More games, Exit and
// the profile badge), the mode panel with its two modes and the coming-soon third, the
// way into the level panel, the exit confirmation, and the unlock of the locked mode by a
// rewarded ad. Transitions that may carry an ad go through a loading overlay or screen;
// a remote switch decides the ad and an analytics event records the step.
#include <string>
#include <vector>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "ui/image.h"
#include "ui/text.h"

namespace rr {

class MenuHandler : public Component {
 public:
  Ref<Object> MainMenuPanel;
  Ref<Object> ModesPanel;
  Ref<Object> levelsPanel;
  Ref<Object> exitPanel;
  Ref<Object> profileInuptsPanel;
  Ref<Object> homeLoading;  // the screen that carries HomeLoading
  Ref<Object> modeLockImage;
  Ref<Object> watchAd;
  Ref<Object> lockObjRef;  // set by UnlockMode
  Ref<Object> toast;
  Ref<Object> ToastComingSoon;
  Ref<Object> mode3;
  Ref<Text> playerName;
  Ref<Image> playerIcon;
  std::vector<std::string> playerIcons;  // avatar pictures by "AvatarIndex"

  // Settings: the store's app page (the app's identifier follows) and the privacy page.
  std::string storeAppPageAddress = "market://details?id=";
  std::string privacyPolicyAddress;

  // "Play", "Rate", "Privacy" or "More"; other names do nothing.
  void OnButtonClicked(const std::string& buttonName);
  void ExitBtnPressed();
  void ExitYesBtnPressed();
  void ExitNoBtnPressed();
  void ProfileAvatarBtnPressed();
  void ProfileNameBtnPressed();
  // 1: the enemy arena, 0: the level course; the tutorial comes first until it is done.
  void ModeSelection(int index);
  void Mode3();
  void SelectModeBack();
  void SelecLevelBack();
  void UnlockMode(Object* lockOBJ);
  void ButtonClick();
  void ToastOff();
  void ToastComingSoonOff();
  void UpdateProfile();
  // Completion of the rewarded ad of UnlockMode.
  void Reward(const std::string& callback);

  Routine DelayWithLoadingPlayBtn();
  Routine DelayWithLoadingModeSelecBack();
  static void OnCompleteStaticInterModeSelecBackBtn(const std::string& callback);
  static void OnCompleteStaticInterLevelSelecBackBtn(const std::string& callback);

  // The publisher's page in the store.
  static constexpr const char* kMoreGamesAddress = "market://search?q=pub:Slate+Mill";

 protected:
  void onEnabled() override;
  void onFirstFrame() override;

 private:
  void open(const std::string& address, const char* what);
};

}  // namespace rr
