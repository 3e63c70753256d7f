/*
 * Looks up the menu's shared services through their registered instances on every call and turns a
 * missing one into an error line that names the caller. Sounds, overlay and scene loading then
 * stop there, while switchOn answers false and ads returns null for the caller to test.
 */
#include "frontend/menu_support.h"

#include "ads/ads_manager.h"
#include "core/log.h"
#include "frontend/home_loading.h"
#include "frontend/loading_ad_panels.h"
#include "gameflow/sound_manager.h"

namespace rr::menu_support {

namespace {

// The loading screens' fixed length: every menu caller passes 3.
constexpr float kLoadingSeconds = 3;

SoundManager* sounds(const Component& caller) {
  SoundManager* s = SoundManager::instance.get();
  if (!s) Log::error(who(caller) + ": no SoundManager in this scene");
  return s;
}

LoadingAdPanels* overlay(const Component& caller) {
  LoadingAdPanels* o = LoadingAdPanels::Instance.get();
  if (!o) Log::error(who(caller) + ": no LoadingAdPanels in this scene");
  return o;
}

}  // namespace

std::string who(const Component& caller) { return caller.typeName() + " " + caller.object().path(); }

void buttonSound(const Component& caller) {
  if (SoundManager* s = sounds(caller)) s->ButtonSound();
}

void playButtonSound(const Component& caller) {
  if (SoundManager* s = sounds(caller)) s->PlayButtonSound();
}

// The switch is chosen by member pointer, such as &MyRemoteConfigController::playBtnValue, so a
// further switch needs no new function here.
bool switchOn(const Component& caller, bool MyRemoteConfigController::*value) {
  const MyRemoteConfigController* remote = MyRemoteConfigController::Instance.get();
  if (!remote) {
    Log::error(who(caller) + ": no MyRemoteConfigController; it must be created in the first scene");
    return false;
  }
  return remote->*value;
}

AdsManager* ads(const Component& caller) {
  AdsManager* a = AdsManager::Instance.get();
  if (!a) Log::error(who(caller) + ": no AdsManager; it must be created in the first scene");
  return a;
}

void setActive(const Component& caller, const Ref<Object>& object, const char* field, bool active) {
  if (Object* o = object.get())
    o->setActive(active);
  else
    Log::error(who(caller) + ": " + field + " is not set");
}

void showOverlay(const Component& caller, size_t text) {
  LoadingAdPanels* o = overlay(caller);
  if (!o) return;
  // From here on the overlay is passed as the caller, so an unset panel or text is logged under
  // the component that owns the field.
  setActive(*o, o->loadingPanel, "loadingPanel", true);
  o->StartLoading();
  // All texts go off before one is chosen, so the text of an earlier overlay does not stay beside
  // the new one.
  o->AllTextOff();
  // With three texts the last valid index is 2. A larger one is logged and leaves the overlay
  // running without a text.
  if (text < o->texts.size())
    setActive(*o, o->texts[text], "a text", true);
  else
    Log::error(who(*o) + ": texts has no entry " + std::to_string(text));
}

void hideOverlay(const Component& caller) {
  LoadingAdPanels* o = overlay(caller);
  if (!o) return;
  // Both steps are needed: showOverlay started the bar and the panel separately.
  o->StopLoading();
  setActive(*o, o->loadingPanel, "loadingPanel", false);
}

void startSceneLoading(const Component& caller, const Ref<Object>& panel, const char* field, const std::string& scene) {
  // Showing the panel first also wakes a HomeLoading that sits on it switched off.
  setActive(caller, panel, field, true);
  HomeLoading* loading = HomeLoading::instance.get();
  if (!loading) {
    Log::error(who(caller) + ": no HomeLoading in this scene; \"" + scene + "\" is not loaded");
    return;
  }
  loading->StartLoading(scene, kLoadingSeconds);
}

}  // namespace rr::menu_support
