#pragma once
// The settings panel: shows the sound, music and vibration switches of GameSfxController
// as two-position sliders or as on/off picture buttons, flips them when tapped, and opens
// the rating page, the publisher's other games and the privacy page.
#include <string>

#include "core/component.h"
#include "frontend/game_sfx_controller.h"
#include "ui/image.h"
#include "ui/slider.h"

namespace rr {

enum class GameSettingType { SliderType = 0, ButtonType = 1 };
enum class MoreGameAccount { QuartzReefDev = 0, BrassOwl = 1, StillWaterMobileDev = 2, Custom = 3 };

class GameSetting : public Component {
 public:
  GameSettingType gameSettingType = GameSettingType::ButtonType;

  // SliderType: two-position switches, 1 on and 0 off. Bind them to a tap, not to their
  // value change: the handlers set the value themselves.
  Ref<Slider> musicSlider;
  Ref<Slider> soundSlider;
  Ref<Slider> vibrationSlider;

  // ButtonType.
  Ref<Image> musicButton;
  Ref<Image> soundButton;
  Ref<Image> vibrationButton;
  std::string musicButtonOn, musicButtonOff;
  std::string soundButtonOn, soundButtonOff;
  std::string vibrationButtonOn, vibrationButtonOff;

  MoreGameAccount moreGameAccount = MoreGameAccount::QuartzReefDev;
  std::string customMoreGame;
  std::string customPrivacyPolicy;
  // The named accounts' privacy pages: settings of the panel, like the custom one.
  std::string privacyPolicyQuartzReefDev;
  std::string privacyPolicyBrassOwl;
  std::string privacyPolicyStillWaterMobileDev;

  Ref<Object> settingPanel;

  // Derived from the account each time the panel is enabled.
  std::string _moreGameAccountLink;
  std::string _privacyPolicyLink;

  void OnSoundSliderValueChange();
  void OnMusicSliderValueChange();
  void OnVibrationSliderValueChange();
  void OnSoundButtonValueChange();
  void OnMusicButtonValueChange();
  void OnVibrationButtonValueChange();
  void RateUs();
  void MoreGameButton();
  void PrivacyPolicy();
  void HideSettingPanel();

 protected:
  // Shows the stored states and derives the account links. A type or an account outside
  // its enumeration throws ArgumentOutOfRange.
  void onEnabled() override;

 private:
  GameSfxController& controller() const;
  void show(const Ref<Image>& image, const char* imageName, const std::string& sprite) const;
  void showState(const Ref<Image>& image, const char* imageName, GameSfxState state, const std::string& on,
                 const std::string& off) const;
  void setSlider(const Ref<Slider>& slider, const char* sliderName, GameSfxState state) const;
  using Change = void (GameSfxController::*)(GameSfxState);
  void toggleButton(GameSfxState& state, Change change, const Ref<Image>& image, const char* imageName,
                    const std::string& on, const std::string& off);
  void toggleSlider(GameSfxState& state, Change change, const Ref<Slider>& slider, const char* sliderName);
  void open(const std::string& address, const char* what);
};

}  // namespace rr
