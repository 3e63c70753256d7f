/*
 * Connects the settings page to GameSfxController, which holds the music, sound and vibration
 * states. onEnabled copies those states to the page's buttons or sliders and picks the two links;
 * after that, each handler flips one state, tells the controller and updates its own control. The
 * page keeps no state of its own for the switches, so the controller has to exist before the page
 * is enabled. The link buttons depend on onEnabled as well, since it fills the addresses they
 * open.
 */
#include "frontend/game_setting.h"

#include <stdexcept>

#include "core/engine.h"
#include "core/log.h"
#include "frontend/argument_out_of_range.h"
#include "scene/reflection.h"

namespace rr {

// Throws instead of returning null, so callers use the reference without a check; the message
// names the object that asked.
GameSfxController& GameSetting::controller() const {
  GameSfxController* c = GameSfxController::Instance.get();
  if (!c)
    throw std::logic_error("GameSetting " + object().path() +
                           ": no GameSfxController; it must be created in the first scene");
  return *c;
}

// A missing image is logged with its field name and nothing more, so the other controls are still
// updated.
void GameSetting::show(const Ref<Image>& image, const char* imageName, const std::string& sprite) const {
  if (Image* i = image.get())
    i->sprite = sprite;
  else
    Log::error("GameSetting " + object().path() + ": " + imageName + " is not set");
}

// Any value other than UnPause and Pause leaves the picture as it is.
void GameSetting::showState(const Ref<Image>& image, const char* imageName, GameSfxState state,
                            const std::string& on, const std::string& off) const {
  if (state == GameSfxState::UnPause)
    show(image, imageName, on);
  else if (state == GameSfxState::Pause)
    show(image, imageName, off);
}

// On is shown as 1 and off as 0; other state values leave the slider where it stands.
void GameSetting::setSlider(const Ref<Slider>& slider, const char* sliderName, GameSfxState state) const {
  Slider* s = slider.get();
  if (!s) {
    Log::error("GameSetting " + object().path() + ": " + sliderName + " is not set");
    return;
  }
  // Without notifying: a listener on the value would otherwise flip the switch back.
  if (state == GameSfxState::UnPause)
    s->setValueWithoutNotify(1);
  else if (state == GameSfxState::Pause)
    s->setValueWithoutNotify(0);
}

// Runs at each enabling, so the page catches up with states changed elsewhere. The links are also
// chosen only here: a new moreGameAccount takes effect at the next enabling.
void GameSetting::onEnabled() {
  GameSfxController& c = controller();
  switch (gameSettingType) {
    case GameSettingType::ButtonType:
      showState(musicButton, "musicButton", c.gameMusicSfx, musicButtonOn, musicButtonOff);
      showState(soundButton, "soundButton", c.gameSoundSfx, soundButtonOn, soundButtonOff);
      showState(vibrationButton, "vibrationButton", c.gameVibration, vibrationButtonOn, vibrationButtonOff);
      break;
    case GameSettingType::SliderType:
      setSlider(musicSlider, "musicSlider", c.gameMusicSfx);
      setSlider(soundSlider, "soundSlider", c.gameSoundSfx);
      setSlider(vibrationSlider, "vibrationSlider", c.gameVibration);
      break;
    // Thrown before the links are chosen, so a bad page type leaves both addresses as they were.
    default: throw ArgumentOutOfRange("gameSettingType", static_cast<long long>(gameSettingType));
  }
  // The account text is later appended to a search address unchanged, which is why its words are
  // joined by "+". customMoreGame has to be written in that form already.
  switch (moreGameAccount) {
    case MoreGameAccount::QuartzReefDev:
      _moreGameAccountLink = "Quartz+Reef+Dev";
      _privacyPolicyLink = privacyPolicyQuartzReefDev;
      break;
    case MoreGameAccount::BrassOwl:
      _moreGameAccountLink = "Brass+Owl";
      _privacyPolicyLink = privacyPolicyBrassOwl;
      break;
    case MoreGameAccount::StillWaterMobileDev:
      _moreGameAccountLink = "Still-water+Mobile+Dev";
      _privacyPolicyLink = privacyPolicyStillWaterMobileDev;
      break;
    case MoreGameAccount::Custom:
      _moreGameAccountLink = customMoreGame;
      _privacyPolicyLink = customPrivacyPolicy;
      break;
    default: throw ArgumentOutOfRange("moreGameAccount", static_cast<long long>(moreGameAccount));
  }
}

// Decides by the stored state, not by the picture: Pause turns on, and any other value turns off.
// state refers to the controller's own field, so the assignment changes the controller even before
// change is called. A missing image is only logged; the setting still flips.
void GameSetting::toggleButton(GameSfxState& state, Change change, const Ref<Image>& image, const char* imageName,
                               const std::string& on, const std::string& off) {
  GameSfxController& c = controller();
  if (state == GameSfxState::Pause) {
    state = GameSfxState::UnPause;
    (c.*change)(GameSfxState::UnPause);
    show(image, imageName, on);
  } else {
    show(image, imageName, off);
    state = GameSfxState::Pause;
    (c.*change)(GameSfxState::Pause);
  }
}

// Decides by the slider's position instead of the stored state: at 0 the setting goes on and the
// slider to 1, while at 0.4 it goes off and the slider to 0. Without a slider there is nothing to
// decide by, so neither the state nor the controller is touched.
void GameSetting::toggleSlider(GameSfxState& state, Change change, const Ref<Slider>& slider, const char* sliderName) {
  GameSfxController& c = controller();
  Slider* s = slider.get();
  if (!s) {
    Log::error("GameSetting " + object().path() + ": " + sliderName + " is not set");
    return;
  }
  if (s->value() <= 0) {
    state = GameSfxState::UnPause;
    (c.*change)(GameSfxState::UnPause);
    // Set without notifying, so that a handler bound to the slider's change is not entered again
    // from here.
    s->setValueWithoutNotify(1);
  } else {
    s->setValueWithoutNotify(0);
    state = GameSfxState::Pause;
    (c.*change)(GameSfxState::Pause);
  }
}

using C = GameSfxController;
using ChangeFn = void (C::*)(GameSfxState);

// In each of these handlers the state field, the controller's change method and the control have
// to belong to the same setting; a mixed pair would flip one setting and announce another. The
// cast selects the method that takes a GameSfxState.
void GameSetting::OnSoundSliderValueChange() {
  toggleSlider(controller().gameSoundSfx, static_cast<ChangeFn>(&C::ChangeGameSoundState), soundSlider, "soundSlider");
}
void GameSetting::OnMusicSliderValueChange() {
  toggleSlider(controller().gameMusicSfx, static_cast<ChangeFn>(&C::ChangeGameMusicState), musicSlider, "musicSlider");
}
void GameSetting::OnVibrationSliderValueChange() {
  toggleSlider(controller().gameVibration, static_cast<ChangeFn>(&C::ChangeGameVibrationState), vibrationSlider,
               "vibrationSlider");
}
void GameSetting::OnSoundButtonValueChange() {
  toggleButton(controller().gameSoundSfx, static_cast<ChangeFn>(&C::ChangeGameSoundState), soundButton, "soundButton",
               soundButtonOn, soundButtonOff);
}
void GameSetting::OnMusicButtonValueChange() {
  toggleButton(controller().gameMusicSfx, static_cast<ChangeFn>(&C::ChangeGameMusicState), musicButton, "musicButton",
               musicButtonOn, musicButtonOff);
}
void GameSetting::OnVibrationButtonValueChange() {
  toggleButton(controller().gameVibration, static_cast<ChangeFn>(&C::ChangeGameVibrationState), vibrationButton,
               "vibrationButton", vibrationButtonOn, vibrationButtonOff);
}

// Every link of the page goes through here. A failure is only a warning, with what naming the link
// in the log, and the page carries on.
void GameSetting::open(const std::string& address, const char* what) {
  // The application checks the address and hands it to the system's handler, never a shell.
  if (!engine().application().openURL(address))
    Log::warning("GameSetting " + object().path() + ": " + what + " could not be opened");
}

// The market scheme is answered by an Android store app; where nothing handles it, open logs the
// warning.
void GameSetting::RateUs() {
  open("market://details?id=" + engine().application().identifier(), "the rating page");
}

// Needs _moreGameAccountLink from onEnabled; before the first enabling, the search would carry
// whatever the field held.
void GameSetting::MoreGameButton() { open("market://search?q=pub:" + _moreGameAccountLink, "the publisher's games"); }

// The chosen text is opened as it is, so the policy fields have to hold complete addresses, unlike
// the account names.
void GameSetting::PrivacyPolicy() { open(_privacyPolicyLink, "the privacy policy"); }

// Switches off the object set in settingPanel, which need not be the one this component sits on.
void GameSetting::HideSettingPanel() {
  if (Object* panel = settingPanel.get())
    panel->setActive(false);
  else
    Log::error("GameSetting " + object().path() + ": settingPanel is not set");
}

// A new enumerator needs an entry here and a case in onEnabled, whose default branches throw.
RR_ENUM(GameSettingType, {{"SliderType", GameSettingType::SliderType}, {"ButtonType", GameSettingType::ButtonType}});
RR_ENUM(MoreGameAccount, {{"QuartzReefDev", MoreGameAccount::QuartzReefDev},
                          {"BrassOwl", MoreGameAccount::BrassOwl},
                          {"StillWaterMobileDev", MoreGameAccount::StillWaterMobileDev},
                          {"Custom", MoreGameAccount::Custom}});

// The two link fields are listed as well, but a value given to them lasts only until onEnabled
// overwrites it. To set links by hand, choose Custom and fill customMoreGame and
// customPrivacyPolicy.
RR_REFLECT(GameSetting) {
  using G = GameSetting;
  t.field("gameSettingType", &G::gameSettingType);
  t.field("musicSlider", &G::musicSlider);
  t.field("soundSlider", &G::soundSlider);
  t.field("vibrationSlider", &G::vibrationSlider);
  t.field("musicButton", &G::musicButton);
  t.field("soundButton", &G::soundButton);
  t.field("vibrationButton", &G::vibrationButton);
  t.field("musicButtonOn", &G::musicButtonOn);
  t.field("musicButtonOff", &G::musicButtonOff);
  t.field("soundButtonOn", &G::soundButtonOn);
  t.field("soundButtonOff", &G::soundButtonOff);
  t.field("vibrationButtonOn", &G::vibrationButtonOn);
  t.field("vibrationButtonOff", &G::vibrationButtonOff);
  t.field("moreGameAccount", &G::moreGameAccount);
  t.field("customMoreGame", &G::customMoreGame);
  t.field("customPrivacyPolicy", &G::customPrivacyPolicy);
  t.field("privacyPolicyQuartzReefDev", &G::privacyPolicyQuartzReefDev);
  t.field("privacyPolicyBrassOwl", &G::privacyPolicyBrassOwl);
  t.field("privacyPolicyStillWaterMobileDev", &G::privacyPolicyStillWaterMobileDev);
  t.field("settingPanel", &G::settingPanel);
  t.field("_moreGameAccountLink", &G::_moreGameAccountLink);
  t.field("_privacyPolicyLink", &G::_privacyPolicyLink);
  t.operation("OnSoundSliderValueChange", &G::OnSoundSliderValueChange);
  t.operation("OnMusicSliderValueChange", &G::OnMusicSliderValueChange);
  t.operation("OnVibrationSliderValueChange", &G::OnVibrationSliderValueChange);
  t.operation("OnSoundButtonValueChange", &G::OnSoundButtonValueChange);
  t.operation("OnMusicButtonValueChange", &G::OnMusicButtonValueChange);
  t.operation("OnVibrationButtonValueChange", &G::OnVibrationButtonValueChange);
  t.operation("RateUs", &G::RateUs);
  t.operation("MoreGameButton", &G::MoreGameButton);
  t.operation("PrivacyPolicy", &G::PrivacyPolicy);
  t.operation("HideSettingPanel", &G::HideSettingPanel);
}

}  // namespace rr
