/*
 * Keeps the player's display, volume and key choices in step between the members here, the store,
 * and the display, mixer or key map that acts on them. ApplyStored carries values from the store
 * outwards; the setters take a change to the live system, the member and the store. Keys live in
 * keys_, matched by position to actions(), so onCreated has to fill it before Rebind or ResetKeys
 * index it. Key changes end in applyKeys, which builds the whole key map again from keys_.
 */
#include "frontend/desktop_settings.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/object.h"
#include "input/input.h"
#include "platform/store/store.h"
#include "render/display.h"
#include "scene/reflection.h"

namespace rr {

namespace {

// Both ways a key can come in, a stored name and a player's press, pass this test, so neither can
// put an action on a mouse button.
bool bindable(Key key) {
  // The mouse buttons hold the hands and click the screen; they stay where they are.
  return key != Key::None && key != Key::Count && key != Key::Mouse0 && key != Key::Mouse1 && key != Key::Mouse2;
}

}  // namespace

// Built on the first call and unchanged after that. The position of an entry is its index in
// keys_, and its name is part of its store key, so a renamed action no longer finds the key stored
// for it. Default keys have to stay distinct: applyKeys binds by them and ResetKeys hands them out
// without a check for clashes.
const std::vector<KeyAction>& DesktopSettings::actions() {
  static const std::vector<KeyAction> list = {
      {"MoveForward", "Move forward", Key::W},     {"MoveBack", "Move back", Key::S},
      {"MoveLeft", "Move left", Key::A},           {"MoveRight", "Move right", Key::D},
      {"MoveForwardAlt", "Move forward (2nd)", Key::Up}, {"MoveBackAlt", "Move back (2nd)", Key::Down},
      {"MoveLeftAlt", "Move left (2nd)", Key::Left},     {"MoveRightAlt", "Move right (2nd)", Key::Right},
      {"Jump", "Jump", Key::Space},                {"LeftArm", "Left arm on/off", Key::Q},
      {"RightArm", "Right arm on/off", Key::E},    {"LookUp", "Look up", Key::R},
      {"Bend", "Bend (hold)", Key::C},             {"Punch", "Punch", Key::F},
      {"Release", "Release both arms", Key::X},    {"Pause", "Pause", Key::P},
      {"Back", "Back", Key::Escape},               {"Stats", "Frame statistics", Key::F3},
  };
  return list;
}

// The pointer leads into the static list, so it stays valid for the rest of the run; an unknown
// name gives null.
const KeyAction* DesktopSettings::action(const std::string& name) {
  for (const KeyAction& a : actions())
    if (name == a.name) return &a;
  return nullptr;
}

// For display only. The store gets keyName instead, because ApplyStored reads the text back with
// keyFromName.
std::string keyLabel(Key key) {
  switch (key) {
    case Key::Up: return "Up arrow";
    case Key::Down: return "Down arrow";
    case Key::Left: return "Left arrow";
    case Key::Right: return "Right arrow";
    default: return keyName(key);
  }
}

void DesktopSettings::onCreated() {
  // The start scene entered again: the first one keeps the settings.
  if (!instance.claimIfFree(this)) {
    Object::destroy(this);
    return;
  }
  object().markPersistent();
  // Until ApplyStored runs, every action is on its default key, so keys_ already has one entry per
  // action.
  keys_.clear();
  for (const KeyAction& a : actions()) keys_.push_back(a.defaultKey);
}

void DesktopSettings::onFirstFrame() { ApplyStored(); }

// Display and volume come first, then the keys in two passes: read each one, then settle
// duplicates. Corrections stay in memory; nothing is written back to the store.
void DesktopSettings::ApplyStored() {
  Store& store = Store::active();
  // Only an exact 1 means full screen, while vertical sync is on for any number but 0.
  fullScreen = store.getInt(FullScreenKey, 0) == 1;
  vSync = store.getInt(VSyncKey, 1) != 0;
  // A stored 250 is held to 100 and gives 1.0; a stored 45 gives 0.45.
  masterVolume = std::clamp(store.getInt(MasterVolumeKey, 100), 0, 100) / 100.0f;
  Display::current().setFullScreen(fullScreen);
  Display::current().setVSync(vSync);
  applyVolume();

  const auto& list = actions();
  keys_.assign(list.size(), Key::None);
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string stored = store.getString(KeyPrefix + std::string(list[i].name));
    Key key = list[i].defaultKey;
    if (!stored.empty()) {
      std::optional<Key> named = keyFromName(stored);
      if (named && bindable(*named))
        key = *named;
      else
        Log::warning("DesktopSettings: stored key \"" + stored + "\" for " + list[i].name + " is not a key; " +
                     keyLabel(key) + " it is");
    }
    keys_[i] = key;
  }
  // A key stored for two actions (a hand-edited store) goes to the first; the others
  // fall back to their own keys where those are free.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (keys_[j] == keys_[i]) {
        // The search covers later actions too, so falling back cannot create a new clash. With
        // MoveForward stored on Space and Jump on its default Space, Jump's own key is the
        // contested one, so it counts as taken and Jump ends with Key::None.
        Key own = list[i].defaultKey;
        bool free = std::find(keys_.begin(), keys_.end(), own) == keys_.end();
        Log::warning(std::string("DesktopSettings: ") + keyLabel(keys_[i]) + " is stored for both " + list[j].name +
                     " and " + list[i].name + "; " + list[i].name + (free ? " goes back to " + keyLabel(own) : " has no key"));
        keys_[i] = free ? own : Key::None;
        break;
      }
  applyKeys();
}

// The display is asked first; if it refuses, the member and the store keep the old value, so the
// page never shows a mode that was turned down.
void DesktopSettings::SetFullScreen(bool on) {
  if (!Display::current().setFullScreen(on)) return;
  fullScreen = on;
  Store::active().setInt(FullScreenKey, on ? 1 : 0);
}

void DesktopSettings::SetVSync(bool on) {
  if (!Display::current().setVSync(on)) return;
  vSync = on;
  Store::active().setInt(VSyncKey, on ? 1 : 0);
}

void DesktopSettings::SetMasterVolume(float volume) {
  // NaN would pass through the clamp and has no meaningful rounding, so it is dropped here, as
  // infinities are.
  if (!std::isfinite(volume)) return;
  // Rounding comes before the member is set, so the volume heard now is the one read back after a
  // restart: 0.456 becomes 46, then 0.46.
  const int percent = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100));
  masterVolume = percent / 100.0f;
  applyVolume();
  Store::active().setInt(MasterVolumeKey, percent);
}

// Turns the 0..1 volume into decibels: 1 gives 0 dB, 0.5 about -6 dB. Zero is handled apart
// because its logarithm is minus infinity, and very small volumes are held at the mixer's minimum.
void DesktopSettings::applyVolume() {
  std::shared_ptr<AudioMixer> mixer = audioMixer.get();
  if (!mixer) {
    Log::error("DesktopSettings " + object().path() + ": audioMixer is not set");
    return;
  }
  // Even steps of the slider sound like even steps of loudness only in decibels.
  const float db = masterVolume > 0 ? 20.0f * std::log10(masterVolume) : AudioMixer::kMinDecibels;
  if (!mixer->setFloat("Master", std::max(db, AudioMixer::kMinDecibels)))
    Log::error("DesktopSettings: the mixer has no exposed parameter \"Master\"");
}

// An unknown name gives Key::None, which is also the answer for an action left without a key.
// While keys_ is still empty the default key is returned.
Key DesktopSettings::keyOf(const std::string& name) const {
  const auto& list = actions();
  for (size_t i = 0; i < list.size(); ++i)
    if (name == list[i].name) return i < keys_.size() ? keys_[i] : list[i].defaultKey;
  return Key::None;
}

// All checks run before the first change, so a refusal leaves keys_, the store and the key map
// alone. The order after that is memory, store, key map.
bool DesktopSettings::Rebind(const std::string& name, Key key, std::string& message) {
  const auto& list = actions();
  size_t index = list.size();
  for (size_t i = 0; i < list.size(); ++i)
    if (name == list[i].name) index = i;
  if (index == list.size()) {
    message = "There is no action \"" + name + "\"";
    return false;
  }
  if (!bindable(key)) {
    message = key == Key::None ? "That key cannot be bound" : keyLabel(key) + " cannot be bound: it holds a hand";
    return false;
  }
  // The action itself is left out of the search, so pressing the key it already has succeeds.
  for (size_t i = 0; i < list.size(); ++i)
    if (i != index && keys_[i] == key) {
      message = keyLabel(key) + " is already bound to " + list[i].label;
      return false;
    }
  keys_[index] = key;
  Store::active().setString(KeyPrefix + std::string(list[index].name), keyName(key));
  applyKeys();
  message = std::string(list[index].label) + ": " + keyLabel(key);
  return true;
}

// Splits at the first colon: "Jump:J" gives the action "Jump" and the key name "J". A missing
// colon and an unknown key name end in the same warning; an unknown action is left to Rebind to
// refuse.
void DesktopSettings::RebindKey(const std::string& actionAndKey) {
  const size_t colon = actionAndKey.find(':');
  std::optional<Key> key =
      colon == std::string::npos ? std::nullopt : keyFromName(std::string_view(actionAndKey).substr(colon + 1));
  std::string message;
  if (!key) {
    Log::warning("DesktopSettings: \"" + actionAndKey + "\" is not an action and a key (\"Jump:J\")");
    return;
  }
  if (Rebind(actionAndKey.substr(0, colon), *key, message))
    Log::info("DesktopSettings: " + message);
  else
    Log::warning("DesktopSettings: " + message);
}

// Writes the default names into the store rather than leaving old entries there, so the next
// ApplyStored finds the defaults.
void DesktopSettings::ResetKeys() {
  const auto& list = actions();
  for (size_t i = 0; i < list.size(); ++i) {
    keys_[i] = list[i].defaultKey;
    Store::active().setString(KeyPrefix + std::string(list[i].name), keyName(list[i].defaultKey));
  }
  applyKeys();
}

// Each action is known to the map by its default key, with its current key as the second argument.
// After Jump moves to J, the pair is Space and J.
void DesktopSettings::applyKeys() {
  KeyMap& map = Input::current().keyMap();
  map.reset();
  const auto& list = actions();
  for (size_t i = 0; i < list.size(); ++i) map.bind(list[i].defaultKey, keys_[i]);
}

// Rebinding is offered by name through RebindKey, whose single string carries both action and key.
RR_REFLECT(DesktopSettings) {
  using C = DesktopSettings;
  t.staticField("instance", &C::instance);
  t.field("audioMixer", &C::audioMixer);
  t.field("fullScreen", &C::fullScreen);
  t.field("vSync", &C::vSync);
  t.field("masterVolume", &C::masterVolume);
  t.operation("ApplyStored", &C::ApplyStored);
  t.operation("ToggleFullScreen", &C::ToggleFullScreen);
  t.operation("ToggleVSync", &C::ToggleVSync);
  t.operation("SetMasterVolume", &C::SetMasterVolume);
  t.operation("RebindKey", &C::RebindKey);
  t.operation("ResetKeys", &C::ResetKeys);
}

}  // namespace rr
