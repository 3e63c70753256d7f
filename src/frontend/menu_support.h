#pragma once
// What the menu's components share: the two click sounds, the remote ad switches, the ads
// manager, the 4-second loading overlay and the 3-second loading screen, each reached
// through its registration. A missing one is reported under the caller's name and
// skipped, so a menu opened without the start scene works on without ads.
#include <cstddef>
#include <string>

#include "core/component.h"
#include "core/handle.h"
#include "core/object.h"
#include "services/my_remote_config_controller.h"

namespace rr {

class AdsManager;

namespace menu_support {

// "MenuHandler Canvas/Menu": how log lines name the caller.
std::string who(const Component& caller);

void buttonSound(const Component& caller);
void playButtonSound(const Component& caller);

// The switch's current value; off without a MyRemoteConfigController.
bool switchOn(const Component& caller, bool MyRemoteConfigController::*value);

// The ads manager, or nullptr (reported).
AdsManager* ads(const Component& caller);

// Switches a referenced object; an unset reference is reported as `field`.
void setActive(const Component& caller, const Ref<Object>& object, const char* field, bool active);

// The overlay's panel on, its bar filling, only its text `text` shown.
void showOverlay(const Component& caller, size_t text);
// The bar stopped and the panel off.
void hideOverlay(const Component& caller);

// Shows `panel` (the screen that carries HomeLoading), then starts the 3-second load of
// `scene`.
void startSceneLoading(const Component& caller, const Ref<Object>& panel, const char* field, const std::string& scene);

}  // namespace menu_support
}  // namespace rr
